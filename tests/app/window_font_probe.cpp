// Prints the family the windows' font resolves to and whether it covers Japanese, on the
// offscreen platform and whatever font set fontconfig is given (FONTCONFIG_FILE). With
// --bare the program's stand-ins are not registered, to show what the font set alone gives.

#include "windows/window_font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char* argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
    const QApplication application(argc, argv);
    if (!bare)
        kel::app::useWindowFont();
    const QString family = QFontInfo(kel::app::windowFont(12)).family();
    const bool japanese = QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
    std::cout << family.toStdString() << '\n' << (japanese ? "covers Japanese" : "no Japanese") << '\n';
    return 0;
}
