#pragma once
// The windows' font, "ＭＳ Ｐゴシック", and the installed families that stand in for it: no Linux
// desktop has that family, and without a stand-in that covers Japanese every caption would be a
// row of empty boxes.

#include <QFont>
#include <QList>
#include <QStringList>

namespace kel::app {

inline const QString WindowFontFamily = QStringLiteral("ＭＳ Ｐゴシック");

// The windows' font at a pixel size.
QFont windowFont(int pixelSize);

struct InstalledFamily {
    QString name;
    bool coversJapanese = false;
};

// The stand-ins for the windows' font, best first: IPAPGothic and IPAGothic (the look the
// windows were laid out with), then every other family that covers Japanese, proportional Gothic
// (sans-serif) ones first, then monospaced Gothic ones, then the rest (Mincho, serif).
QStringList windowFontSubstitutes(const QList<InstalledFamily>& installed);

// The one place where the stand-ins are registered, from the font database: afterwards the
// windows' font at 12 pixels is the application's font. Needs the QGuiApplication.
void useWindowFont();

} // namespace kel::app
