#pragma once
// The printer that the printer set-up dialog chooses for the run. The QPrinter is made only when
// the dialog first needs it: making one asks the printing system for its default printer, which a
// stalled scheduler would otherwise make the program wait for at start.

#include <QPrinter>

#include <memory>

namespace kel::app {

class PrinterChoice {
public:
    // The program-wide printer for the dialog, made on first use (asks the printing system).
    QPrinter& printer()
    {
        if (!printer_)
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *printer_;
    }
    // The printer as the dialog left it; null while the dialog has never opened, and the
    // printing system's current default printer is meant.
    const QPrinter* chosen() const noexcept { return printer_.get(); }

private:
    std::unique_ptr<QPrinter> printer_;
};

} // namespace kel::app
