/*
 * Reads the program's Turquoise Gray style sheet from its resources and applies it to the whole
 * application, failing when it cannot be opened or is empty.
 */
#include "visual_style.h"

#include <QApplication>
#include <QFile>

namespace kel::app {

bool applyTurquoiseGray(QApplication& application)
{
    QFile sheet(QStringLiteral(":/kelpictavo/turquoise-gray.qss"));
    if (!sheet.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray text = sheet.readAll();
    if (text.isEmpty())
        return false;
    application.setStyleSheet(QString::fromUtf8(text));
    return true;
}

} // namespace kel::app
