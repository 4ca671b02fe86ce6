// The windows' font must show Japanese captions on any machine that has a font covering Japanese,
// not only where the IPA fonts are installed.

#include "windows/window_font.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kel::app {
namespace {

TEST(WindowFont, StandInsAreTheIpaGothicsThenJapaneseFamiliesGothicFirst)
{
    const QList<InstalledFamily> installed{
        {"DejaVu Sans", false},     {"Noto Serif CJK JP", true}, {"Noto Sans Mono CJK JP", true}, {"IPAPGothic", true},
        {"Noto Sans CJK JP", true}, {"VL ゴシック", true},       {"Noto Sans CJK JP", true},
    };
    EXPECT_EQ(windowFontSubstitutes(installed),
              (QStringList{"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "VL ゴシック", "Noto Sans Mono CJK JP",
                           "Noto Serif CJK JP"}));
    EXPECT_EQ(windowFontSubstitutes({}), (QStringList{"IPAPGothic", "IPAGothic"}));
}

// The family the windows' font resolves to in a program of its own, given a font set.
struct Resolved {
    std::string family;
    bool coversJapanese;
};

Resolved resolveInProbe(const QString& fontconfigFile, const QStringList& arguments = {})
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!fontconfigFile.isEmpty())
        environment.insert("FONTCONFIG_FILE", fontconfigFile);
    probe.setProcessEnvironment(environment);
    probe.start(KEL_WINDOW_FONT_PROBE, arguments);
    EXPECT_TRUE(probe.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n');
    EXPECT_GE(lines.size(), 2) << probe.readAllStandardError().toStdString();
    if (lines.size() < 2)
        return {};
    return {lines[0].toStdString(), lines[1] == "covers Japanese"};
}

// A font set without the IPA fonts: DejaVu Sans, and the IPA P Gothic file under another family
// name, as any other Japanese font would be installed; the system's rules (DejaVu Sans for
// sans-serif) as a desktop has them.
class FontSetWithoutIpa : public ::testing::Test {
protected:
    FontSetWithoutIpa()
    {
        const QDir root(folder.path());
        root.mkpath("fonts");
        root.mkpath("cache");
        for (const QString& file : {QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"),
                                    QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}) {
            if (!QFile::exists(file))
                missing = file;
            QFile::link(file, root.filePath("fonts/" + QFileInfo(file).fileName()));
        }
        QFile config(root.filePath("fonts.conf"));
        if (config.open(QIODevice::WriteOnly)) {
            config.write(QStringLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>%1</dir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <cachedir>%2</cachedir>
  <match target="scan">
    <test name="family" compare="contains"><string>IPA</string></test>
    <edit name="family" mode="assign_replace"><string>Kel Test Gothic</string></edit>
  </match>
</fontconfig>
)")
                             .arg(root.filePath("fonts"), root.filePath("cache"))
                             .toUtf8());
        }
        configFile = config.fileName();
    }

    QTemporaryDir folder;
    QString configFile;
    QString missing;
};

TEST_F(FontSetWithoutIpa, TheWindowsFontFallsBackToAFamilyThatCoversJapanese)
{
    if (!missing.isEmpty())
        GTEST_SKIP() << "the fixture's font is not installed: " << missing.toStdString();
    const Resolved bare = resolveInProbe(configFile, {"--bare"});
    EXPECT_FALSE(bare.coversJapanese) << "the font set alone resolves to " << bare.family << ": no fault to mend";

    const Resolved chosen = resolveInProbe(configFile);
    EXPECT_EQ(chosen.family, "Kel Test Gothic");
    EXPECT_TRUE(chosen.coversJapanese);
}

TEST(WindowFont, WithTheIpaFontsItIsIpaPGothic)
{
    const Resolved chosen = resolveInProbe({});
    EXPECT_EQ(chosen.family, "IPAPGothic");
    EXPECT_TRUE(chosen.coversJapanese);
}

} // namespace
} // namespace kel::app
