#pragma once
// The capture request's printer, driven through the print helper (kelpictavo-print), a process
// of its own: the printing system is never waited on here, so that a scheduler that stalls
// leaves the program responsive, and a job that cannot reach it ends within a bounded time with
// a failure to report instead of freezing the program.

#include "print/printer.h"

#include <QDeadlineTimer>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QDataStream;
class QProcess;

namespace kel::app {

enum class PrintCall : quint8;
class PrinterChoice;

class HelperPrinter final : public Printer {
public:
    // `choice` is the printer that the printer set-up dialog chose: its name and options go to the
    // helper for each job (none: the printing system's default at the time). `helper` is the helper's path; every job
    // (from setOrientation to endDoc or abort) must end within `jobLimit`.
    HelperPrinter(const PrinterChoice& choice, QString helper, std::chrono::milliseconds jobLimit);
    ~HelperPrinter() override;
    HelperPrinter(const HelperPrinter&) = delete;
    HelperPrinter& operator=(const HelperPrinter&) = delete;

    // Starts the job: a new helper with the current choice of printer.
    void setOrientation(PageOrientation orientation) override;
    void setPaperA4() override;
    PrinterMetrics metrics() override;
    void setTitle(const std::string& title) override;
    void beginDoc() override;
    bool printing() override;
    void drawImage(const CaptureBitmap& picture, const PrintRect& dest) override;
    void endDoc() override;
    void abort() override;

    // Asks the printing system for its printers, through a helper of its own, and returns their
    // number: it answers. Throws std::runtime_error as the job's calls do (within `jobLimit`).
    int countPrinters();

    // The helper beside the running program.
    static QString helperBesideProgram();

private:
    // Sends one call and waits, with the event loop running, for its answer until the job's
    // deadline. Throws std::runtime_error with the helper's message, or when it does not answer
    // in time or ends; the helper is stopped then.
    QList<double> call(PrintCall kind, const std::function<void(QDataStream&)>& arguments = {});
    void start();
    void stop() noexcept;

    const PrinterChoice& choice_;
    QString helperPath_;
    std::chrono::milliseconds jobLimit_;
    QDeadlineTimer deadline_;
    std::unique_ptr<QProcess> helper_;
};

} // namespace kel::app
