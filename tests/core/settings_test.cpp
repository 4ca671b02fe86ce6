/*
 * Tests the settings code: the table that maps seven keys onto CaptureSettings fields, the integer
 * parser, loading kelsp.ini from a folder and saving it back. Each file test makes a fresh
 * temporary folder, writes the file text with writeFileAtomically, then calls loadini, saveini or
 * writeIniFile on the folder string and compares fields or the exact bytes on disk. Loading starts
 * from nonDefault(), so a field that kept its old value can be told apart from one that was reset.
 * saveini is expected to stay silent where writeIniFile throws std::system_error.
 */
#include "settings/ini_document.h"
#include "settings/settings_store.h"
#include "settings/settings_table.h"

#include "io/atomic_file.h"
#include "support/pictures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kel {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes through test::readFile, which throws std::runtime_error when the
// file cannot be opened, and turns them into a string so whole files can be compared with
// EXPECT_EQ.
std::string readText(const fs::path& path)
{
    const auto bytes = test::readFile(path);
    return {bytes.begin(), bytes.end()};
}

void writeText(const fs::path& path, const std::string& text)
{
    // The span reinterprets the string's chars as bytes, so the test file is written through the
    // same writer the program uses, with no text-mode newline changes.
    writeFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Every field away from its start value, to see what loading overwrites.
CaptureSettings nonDefault() { return {4, 3, true, true, true, CaptureOutput::SaveToFile, FileKind::Pdf}; }

// Indexes keys[i] by the table's size, so this checks both the key order and that each field of a
// default-built CaptureSettings reads back as that entry's defaultValue.
TEST(SettingsTable, DeclaresTheSevenKeysInFileOrderWithTheStartValues)
{
    const char* keys[] = {"sall", "sw", "sreverse", "sclip", "shalf", "printfile", "filekind"};
    const CaptureSettings start;
    for (std::size_t i = 0; i < SettingsTable.size(); ++i) {
        EXPECT_EQ(SettingsTable[i].key, keys[i]);
        EXPECT_EQ(settingValue(start, SettingsTable[i]), SettingsTable[i].defaultValue);
    }
}

// Whatever the file holds passes through a field unchanged, also values that name no choice;
// a yes-or-no field keeps only whether it is 0.
TEST(SettingsTable, EveryFieldKeepsTheIntegerItIsGiven)
{
    // A field held as a bool member pointer is a yes-or-no field; every other field must return
    // the exact int it was given. INT_MIN is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit an int.
    for (const SettingDecl& decl : SettingsTable) {
        const bool yesNo = std::holds_alternative<bool CaptureSettings::*>(decl.field);
        for (const int value : {0, 1, 2, 7, -1, -2147483647 - 1, 2147483647}) {
            CaptureSettings settings;
            setSettingValue(settings, decl, value);
            EXPECT_EQ(settingValue(settings, decl), yesNo ? (value != 0 ? 1 : 0) : value) << decl.key << " " << value;
        }
    }
    // Entry 5 is printfile and entry 6 is filekind, so this shows that 1 is SaveToFile and -1 is
    // FileKind::None.
    CaptureSettings settings;
    setSettingValue(settings, SettingsTable[5], 1);
    setSettingValue(settings, SettingsTable[6], -1);
    EXPECT_EQ(settings.printfile, CaptureOutput::SaveToFile);
    EXPECT_EQ(settings.filekind, FileKind::None);
}

TEST(IniNumber, Syntax)
{
    // Each text and the int the parser must give. Read together: decimal must fit an int, so
    // "2147483648" gives 0; hex after 0x or $ may use all 32 bits and wraps, so "$FFFFFFFF" gives
    // -1; nine hex digits give 0; anything trailing, such as a comment or ".5", makes the whole
    // value 0.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        // clang-format off
        {"0", 0},           {"1", 1},          {"2", 2},         {"-3", -3},        {"+4", 4},
        {" 5 ", 5},         {"0x3", 3},        {"0X1f", 31},     {"$A", 10},        {"$ff", 255},
        {"-$10", -16},      {"$FFFFFFFF", -1}, {"0x7FFFFFFF", 2147483647},           {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},      {"2147483648", 0}, {"99999999999", 0}, {"$123456789", 0},
        {"", 0},            {"-", 0},          {"0x", 0},        {"$", 0},          {"abc", 0},
        {"3 ; comment", 0}, {"1.5", 0},        {"0x3g", 0},      {"--1", 0},        {"true", 0},
        // clang-format on
    };
    // The streamed text shows, in quotes, which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(parseIniInteger(c.text), c.expected) << '"' << c.text << '"';
}

// One load scenario: the name that PrintTo shows, the whole file text, and the fields expected
// afterwards.
struct LoadCase {
    const char* name;
    const char* file;
    CaptureSettings expected;
};

// Names the test case in listings.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

// Parameterised fixture: each LoadCase below becomes one run of ReadsTheSevenKeys.
class LoadIni : public ::testing::TestWithParam<LoadCase> {};

// Starts from nonDefault() so keys missing from the section show whether they are reset.
// MissingShalfKey proves they are: nonDefault has shalf true, the file has no shalf line, and the
// expected shalf is false.
TEST_P(LoadIni, ReadsTheSevenKeys)
{
    const test::TempDir dir;
    writeText(dir.path() / "kelsp.ini", GetParam().file);
    CaptureSettings settings = nonDefault();
    loadini(settings, dir.folder());
    EXPECT_EQ(settings, GetParam().expected);
}

// FirstEntryCounts expects sall=1 and sw=0: a repeated key and a second [kelsp] section are both
// ignored. OutOfRangeKeptAsRead expects printfile=7 to become CaptureOutput{7} rather than being
// clamped to a known choice.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadIni,
    ::testing::Values(
        LoadCase{"Plain",
                 "[kelsp]\nsall=1\nsw=2\nsreverse=1\nsclip=0\nshalf=1\nprintfile=1\nfilekind=2\n",
                 {1, 2, true, false, true, CaptureOutput::SaveToFile, FileKind::Pdf}},
        // clang-format off
        LoadCase{"BooleanTwoIsTrue", "[kelsp]\nsreverse=2\nsclip=-1\nshalf=0\n", {0, 0, true, true, false, CaptureOutput::Print, FileKind::Jpeg}},
        LoadCase{"HexPrefixes", "[kelsp]\nsall=0x3\nsw=$4\nfilekind=0X2\n", {3, 4, false, false, false, CaptureOutput::Print, FileKind::Pdf}},
        LoadCase{"MissingShalfKey", "[kelsp]\nsall=2\nsw=1\nsreverse=1\nsclip=1\nprintfile=1\nfilekind=1\n",
                 // clang-format on
                 {2, 1, true, true, false, CaptureOutput::SaveToFile, FileKind::Bmp}},
        LoadCase{"MalformedReadsAsZero",
                 "[kelsp]\nsall=abc\nsw=1x\nsreverse=yes\nprintfile=\nfilekind=1\n",
                 {0, 0, false, false, false, CaptureOutput::Print, FileKind::Bmp}},
        LoadCase{"OutOfRangeKeptAsRead",
                 "[kelsp]\nsall=9\nsw=-3\nprintfile=7\nfilekind=-1\n",
                 {9, -3, false, false, false, CaptureOutput{7}, FileKind::None}},
        // clang-format off
        LoadCase{"NamesIgnoreCaseAndBlanks", "  [ KelSP ]  \r\n  SALL = 4 \r\nSw=5\r\n", {4, 5, false, false, false, CaptureOutput::Print, FileKind::Jpeg}},
        LoadCase{"FirstEntryCounts", "[kelsp]\nsall=1\nsall=2\n[kelsp]\nsw=3\n", {1, 0, false, false, false, CaptureOutput::Print, FileKind::Jpeg}},
        LoadCase{"OtherSectionsIgnored", "[other]\nsall=5\n[kelsp]\n; sw=4\nsw=1\n[more]\nfilekind=2\n",
                 // clang-format on
                 {0, 1, false, false, false, CaptureOutput::Print, FileKind::Jpeg}},
        LoadCase{"ByteOrderMarkBeforeTheSection",
                 "\xEF\xBB\xBF[kelsp]\r\nsall=3\r\nsw=2\r\n",
                 {3, 2, false, false, false, CaptureOutput::Print, FileKind::Jpeg}},
        LoadCase{
            "NoSectionGivesDefaults", "sall=3\n", {0, 0, false, false, false, CaptureOutput::Print, FileKind::Jpeg}},
        LoadCase{"EmptyFileGivesDefaults", "", {0, 0, false, false, false, CaptureOutput::Print, FileKind::Jpeg}}));

// A missing file leaves every field as it was, unlike an unreadable file, which resets them. The
// missing subfolder and the empty check show that loading creates neither folders nor files.
TEST(LoadIniFile, MissingFileLeavesEveryField)
{
    const test::TempDir dir;
    CaptureSettings settings = nonDefault();
    loadini(settings, dir.folder());
    EXPECT_EQ(settings, nonDefault());
    loadini(settings, dir.folder() + "missing/");
    EXPECT_EQ(settings, nonDefault());
    EXPECT_TRUE(fs::is_empty(dir.path())) << "loading must not create anything";
}

// A folder named kelsp.ini exists but cannot be read as a file, and that counts as an unreadable
// file: defaults, not the previous values.
TEST(LoadIniFile, UnreadableFileGivesDefaults)
{
    const test::TempDir dir;
    fs::create_directory(dir.path() / "kelsp.ini"); // exists, but cannot be read as a file
    CaptureSettings settings = nonDefault();
    loadini(settings, dir.folder());
    EXPECT_EQ(settings, CaptureSettings{});
}

// A reader that blocks or reads without end would hang the test instead of failing it: the alarm
// ends the process after a bound far above what any of these cases needs.
class HangGuard {
public:
    // Within 30 seconds SIGALRM ends the process through its default action, so a hang becomes a
    // failure instead of a stuck run.
    HangGuard() { ::alarm(30); }
    // Cancels the pending alarm so it cannot fire during a later test.
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

// "[kelsp]\nsall=3\n" filled up with comment lines to exactly `size` bytes.
std::string iniOfSize(std::size_t size)
{
    std::string text = "[kelsp]\nsall=3\n";
    const std::string comment = ";" + std::string(62, '-') + "\n";
    while (text.size() + comment.size() <= size)
        text += comment;
    text += std::string(size - text.size(), '\n');
    return text;
}

// A file of exactly 1 << 20 bytes is still parsed; the case list below shows one byte more is
// treated as no settings file.
TEST(LoadIniFile, ASettingsFileUpToOneMebibyteIsRead)
{
    const test::TempDir dir;
    writeText(dir.path() / "kelsp.ini", iniOfSize(std::size_t{1} << 20));
    CaptureSettings settings = nonDefault();
    loadini(settings, dir.folder());
    EXPECT_EQ(settings, (CaptureSettings{3, 0, false, false, false, CaptureOutput::Print, FileKind::Jpeg}));
}

// Names that are there but are no settings file: loading gives the defaults at once, without
// blocking or reading without end, and OK leaves them as they are.
TEST(LoadIniFile, WhatIsNoSettingsFileGivesDefaultsAndIsNotReplaced)
{
    // Each case names a kind of path, a way to create it at kelsp.ini, and a check that it is
    // still the same kind of thing after saving.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::function<bool(const fs::path&)> unchanged;
    } cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); },
         [](const fs::path& p) { return fs::is_directory(p); }},
        {"a pipe without writer", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         [](const fs::path& p) { return fs::read_symlink(p) == "/dev/zero" && fs::is_character_file(p); }},
        {"a file one byte over 1 MiB", [](const fs::path& p) { writeText(p, iniOfSize((std::size_t{1} << 20) + 1)); },
         [](const fs::path& p) { return fs::file_size(p) == (std::size_t{1} << 20) + 1; }},
    };
    // Each case gets its own folder, so leftovers from one case cannot satisfy the next case's
    // checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir dir;
        const fs::path ini = dir.path() / "kelsp.ini";
        c.make(ini);
        // The guard is made after the path is created and covers loading and both writers. Opening
        // a pipe with no writer can block, and /dev/zero never ends.
        const HangGuard guard;
        CaptureSettings settings = nonDefault();
        loadini(settings, dir.folder());
        EXPECT_EQ(settings, CaptureSettings{});
        // writeIniFile reports that it would replace something that is not a settings file;
        // saveini makes the same attempt and stays silent.
        EXPECT_THROW(writeIniFile(nonDefault(), dir.folder()), std::system_error);
        EXPECT_NO_THROW(saveini(nonDefault(), dir.folder()));
        EXPECT_TRUE(c.unchanged(ini));
        // kelsp.ini is the only entry, so no writer left a temporary file beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "no temporary left";
    }
}

TEST(LoadIniFile, AFileWithoutReadRightsGivesDefaults)
{
    // root passes the permission check, so the file would be read and the defaults check would
    // fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    const test::TempDir dir;
    writeText(dir.path() / "kelsp.ini", "[kelsp]\nsall=3\n");
    fs::permissions(dir.path() / "kelsp.ini", fs::perms::none);
    CaptureSettings settings = nonDefault();
    loadini(settings, dir.folder());
    EXPECT_EQ(settings, CaptureSettings{});
}

// Eight lines are the section header plus the seven keys in table order, each default written as
// 0.
TEST(SaveIniFile, NewFileHasExactlyTheEightLines)
{
    const test::TempDir dir;
    // Neither level of the folder exists, so saveini must create both before it writes.
    const std::string folder = dir.folder() + "config/nested/"; // created on the way
    saveini(CaptureSettings{}, folder);
    EXPECT_EQ(readText(folder + "kelsp.ini"),
              "[kelsp]\nsall=0\nsw=0\nsreverse=0\nsclip=0\nshalf=0\nprintfile=0\nfilekind=0\n");
    EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "kelsp.ini") << "no temporary left";
}

// The loaded sreverse=2 is written back as 1 and sall=0x3 as decimal 3. The keys already in the
// file keep their place, and the absent ones follow in table order, sw first.
TEST(SaveIniFile, BooleansAreWrittenAsOneAndNegativesInDecimal)
{
    const test::TempDir dir;
    writeText(dir.path() / "kelsp.ini", "[kelsp]\nsreverse=2\nsall=0x3\n");
    CaptureSettings settings;
    loadini(settings, dir.folder());
    settings.sw = -1;
    saveini(settings, dir.folder());
    EXPECT_EQ(readText(dir.path() / "kelsp.ini"),
              "[kelsp]\nsreverse=1\nsall=3\nsw=-1\nsclip=0\nshalf=0\nprintfile=0\nfilekind=0\n");
}

// Comments, other sections, the unknown key colour and the [KELSP] spelling survive. Our keys are
// rewritten lower case with no blanks (SW=1 becomes sw=4). The missing five go after the section's
// last key line, before its blank line, and the unterminated x=y gains a newline.
TEST(SaveIniFile, KeepsWhatIsNotOurs)
{
    const test::TempDir dir;
    writeText(dir.path() / "kelsp.ini", "; written by hand\n"
                                        "[window]\n"
                                        "left=10\n"
                                        "\n"
                                        "[KELSP]\n"
                                        "# our keys\n"
                                        "SW=1\n"
                                        "colour=blue\n"
                                        "sall = 2\n"
                                        "\n"
                                        "[after]\n"
                                        "x=y");
    saveini(CaptureSettings{5, 4, true, false, true, CaptureOutput::SaveToFile, FileKind::Pdf}, dir.folder());
    EXPECT_EQ(readText(dir.path() / "kelsp.ini"), "; written by hand\n"
                                                  "[window]\n"
                                                  "left=10\n"
                                                  "\n"
                                                  "[KELSP]\n"
                                                  "# our keys\n"
                                                  "sw=4\n"
                                                  "colour=blue\n"
                                                  "sall=5\n"
                                                  "sreverse=1\n"
                                                  "sclip=0\n"
                                                  "shalf=1\n"
                                                  "printfile=1\n"
                                                  "filekind=2\n"
                                                  "\n"
                                                  "[after]\n"
                                                  "x=y\n");
}

// loadiniKey returns the fallback 1 when there is no file or no savenotice line. saveini rewrites
// only the seven keys, so savenotice=0 keeps its place after sall and its value.
TEST(LoadIniFile, AKeyBesideTheSevenIsReadAndKeptByTheWriter)
{
    const test::TempDir dir;
    EXPECT_EQ(loadiniKey(dir.folder(), SaveNoticeKey, 1), 1) << "no file";
    saveini(CaptureSettings{}, dir.folder());
    EXPECT_EQ(loadiniKey(dir.folder(), SaveNoticeKey, 1), 1) << "a fresh file does not hold it";
    writeText(dir.path() / "kelsp.ini", "[kelsp]\nsall=1\nsavenotice=0\n");
    EXPECT_EQ(loadiniKey(dir.folder(), SaveNoticeKey, 1), 0);
    saveini(CaptureSettings{}, dir.folder());
    EXPECT_EQ(readText(dir.path() / "kelsp.ini"),
              "[kelsp]\nsall=0\nsavenotice=0\nsw=0\nsreverse=0\nsclip=0\nshalf=0\nprintfile=0\nfilekind=0\n");
    EXPECT_EQ(loadiniKey(dir.folder(), SaveNoticeKey, 1), 0);
}

// A file without [kelsp] gets the section appended at its end, and the appended lines use the CRLF
// endings the file already has.
TEST(SaveIniFile, AddsTheSectionToAForeignFileAndKeepsCrLf)
{
    const test::TempDir dir;
    writeText(dir.path() / "kelsp.ini", "[other]\r\na=1\r\n");
    saveini(CaptureSettings{}, dir.folder());
    EXPECT_EQ(readText(dir.path() / "kelsp.ini"),
              "[other]\r\na=1\r\n[kelsp]\r\nsall=0\r\nsw=0\r\nsreverse=0\r\nsclip=0\r\nshalf=0\r\nprintfile=0\r\n"
              "filekind=0\r\n");
}

// The byte order mark stays in front and the section behind it is still found and updated, not
// appended a second time.
TEST(SaveIniFile, KeepsAByteOrderMarkAndUpdatesTheSectionBehindIt)
{
    const test::TempDir dir;
    writeText(dir.path() / "kelsp.ini", "\xEF\xBB\xBF[kelsp]\nsall=1\n");
    saveini(CaptureSettings{2, 0, false, false, false, CaptureOutput::Print, FileKind::Jpeg}, dir.folder());
    EXPECT_EQ(readText(dir.path() / "kelsp.ini"),
              "\xEF\xBB\xBF[kelsp]\nsall=2\nsw=0\nsreverse=0\nsclip=0\nshalf=0\nprintfile=0\nfilekind=0\n");
}

// kelsp.ini kept elsewhere and linked into ~/.config, private to its user: OK writes into the
// kept file, and the link and the file's mode stay as they were.
TEST(SaveIniFile, WritesThroughALinkAndKeepsThePermissions)
{
    // The config folder holds only a relative link to the real file in dotfiles, which only its
    // owner may read and write.
    const test::TempDir dir;
    fs::create_directories(dir.path() / "dotfiles");
    fs::create_directories(dir.path() / "config");
    const fs::path kept = dir.path() / "dotfiles" / "kelsp.ini";
    writeText(kept, "[kelsp]\nsall=1\n");
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("../dotfiles/kelsp.ini", dir.path() / "config" / "kelsp.ini");

    CaptureSettings settings;
    loadini(settings, dir.folder() + "config/");
    EXPECT_EQ(settings.sall, 1);
    settings.sall = 2;
    saveini(settings, dir.folder() + "config/");

    // The link itself is unchanged, the new text went into the target, the target's mode is
    // unchanged, and neither folder keeps a temporary file.
    EXPECT_EQ(fs::read_symlink(dir.path() / "config" / "kelsp.ini"), "../dotfiles/kelsp.ini");
    EXPECT_EQ(readText(kept), "[kelsp]\nsall=2\nsw=0\nsreverse=0\nsclip=0\nshalf=0\nprintfile=0\nfilekind=0\n");
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "dotfiles"), {}), 1) << "no temporary left";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "config"), {}), 1) << "no temporary left";
}

// A plain file named blocked stands where the folder should be created, so the write fails.
TEST(SaveIniFile, FailuresAreSilentInSaveiniAndReportedByTheWriter)
{
    const test::TempDir dir;
    writeText(dir.path() / "blocked", "a file where the folder should be");
    const std::string folder = dir.folder() + "blocked/";
    EXPECT_NO_THROW(saveini(CaptureSettings{}, folder));
    EXPECT_THROW(writeIniFile(CaptureSettings{}, folder), std::system_error);

    // A settings file that cannot be read is not replaced by one that would lose its contents.
    fs::create_directory(dir.path() / "kelsp.ini");
    // A folder at kelsp.ini cannot be read, so writeIniFile refuses to write and throws, and the
    // folder is left in place.
    EXPECT_THROW(writeIniFile(CaptureSettings{}, dir.folder()), std::system_error);
    EXPECT_TRUE(fs::is_directory(dir.path() / "kelsp.ini"));
}

} // namespace
} // namespace kel
