#include "error_report.h"

#include <QMessageBox>
#include <QPointer>

namespace kel::app {

namespace {

// The box lives from its showing until it is answered; the pointer clears itself when it goes.
QPointer<QMessageBox>& reportOnScreen()
{
    static QPointer<QMessageBox> box;
    return box;
}

} // namespace

QMessageBox* openErrorReport()
{
    QMessageBox* box = reportOnScreen().data();
    return box != nullptr && box->isVisible() ? box : nullptr;
}

void showErrorReport(const std::exception& failure)
{
    // A storm of failing captures (a save folder that cannot be written, say) asks the user once.
    if (openErrorReport() != nullptr)
        return;
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Kel Pictavo2"),
                                QString::fromUtf8(failure.what()), QMessageBox::Ok);
    // Application-modal as the standard report is, so it can be answered even above a modal
    // window such as the viewer; but shown, not executed, so the caller returns at once.
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater);
    reportOnScreen() = box;
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace kel::app
