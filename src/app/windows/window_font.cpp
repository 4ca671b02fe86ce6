#include "windows/window_font.h"

#include <QApplication>
#include <QFontDatabase>

#include <algorithm>

namespace kel::app {

namespace {

const QStringList IpaGothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")};

// Lower is better: how close a Japanese family's look is to a proportional Gothic.
int likeness(const QString& family)
{
    const bool gothic = family.contains(QLatin1String("gothic"), Qt::CaseInsensitive) ||
                        family.contains(QLatin1String("sans"), Qt::CaseInsensitive) ||
                        family.contains(QStringLiteral("ゴシック"));
    const bool monospaced = family.contains(QLatin1String("mono"), Qt::CaseInsensitive);
    if (gothic)
        return monospaced ? 1 : 0;
    return 2;
}

} // namespace

QFont windowFont(int pixelSize)
{
    QFont font(WindowFontFamily);
    font.setPixelSize(pixelSize);
    return font;
}

QStringList windowFontSubstitutes(const QList<InstalledFamily>& installed)
{
    QStringList others;
    for (const InstalledFamily& family : installed) {
        if (family.coversJapanese && !IpaGothic.contains(family.name) && !others.contains(family.name))
            others << family.name;
    }
    std::ranges::stable_sort(others, {}, likeness);
    return IpaGothic + others;
}

void useWindowFont()
{
    QList<InstalledFamily> installed;
    for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese))
        installed.append({family, true});
    QFont::removeSubstitutions(WindowFontFamily);
    QFont::insertSubstitutions(WindowFontFamily, windowFontSubstitutes(installed));
    // A style sheet resets the fonts that controls would otherwise inherit from their window.
    QApplication::setFont(windowFont(12));
}

} // namespace kel::app
