#pragma once
// The capture request's printer on Qt's QPrinter (the current CUPS printer).

#include "print/printer.h"

#include <QPainter>

class QPrinter;

namespace kel::app {

// The failure of a capture that should print where there is no printer, with the way out.
inline constexpr const char* NoPrinterMessage =
    "No printer is installed. To save captures as files instead, open the settings (設定(S) in the "
    "tray menu, or kelpictavo --settings), choose ファイルに保存する。 and press OK.";

class QtPrinter final : public Printer {
public:
    // Drives `printer`, the program-wide printer that the printer set-up dialog also changes.
    explicit QtPrinter(QPrinter& printer);
    ~QtPrinter() override;
    QtPrinter(const QtPrinter&) = delete;
    QtPrinter& operator=(const QtPrinter&) = delete;

    void setOrientation(PageOrientation orientation) override;
    void setPaperA4() override;
    PrinterMetrics metrics() override;
    void setTitle(const std::string& title) override;
    void beginDoc() override;
    bool printing() override;
    void drawImage(const CaptureBitmap& picture, const PrintRect& dest) override;
    void endDoc() override;
    void abort() override;

private:
    // Throws std::runtime_error when there is no printer to print on.
    void requirePrinter();

    QPrinter& printer_;
    QPainter painter_;
};

} // namespace kel::app
