#include "error_report.h"

#include <QMessageBox>

namespace kel::app {

void showErrorReport(const std::exception& failure)
{
    QMessageBox::critical(nullptr, QStringLiteral("Kel Pictavo2"), QString::fromUtf8(failure.what()));
}

} // namespace kel::app
