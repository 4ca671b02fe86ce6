#pragma once
// The windows' font: "ＭＳ Ｐゴシック" at a pixel size (IPAPGothic stands in for it; see main).

#include <QFont>

namespace kel::app {

inline QFont windowFont(int pixelSize)
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace kel::app
