/*
 * Tests writing a file by way of a temporary that takes the file's name only on commit:
 * writeFileAtomically for one buffer, and AtomicFile for pieces that are then committed, committed
 * under a free name, or abandoned. followLinks picks the path a write lands on, and numberedName
 * and firstFreeName pick a name that leaves earlier files alone. Most tests list the folder
 * afterwards with namesIn, so a leftover temporary shows up as an extra name. Failures are
 * expected as std::system_error that carries the errno code.
 */
#include "io/atomic_file.h"

#include "support/pictures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kel {
namespace {

namespace fs = std::filesystem;

// Copies the characters without a terminator, so comparisons with test::readFile match byte for
// byte.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Only top-level names are collected, into a set so that directory_iterator's order does not
// matter; a temporary under any name makes the set differ.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(AtomicFile, WritesAndReplacesWithoutLeavingTemporaries)
{
    const test::TempDir dir;
    const fs::path file = dir.path() / "kelsp.ini";
    writeFileAtomically(file, bytesOf("first"));
    // The second content replaces the first in full, and the final listing shows that neither
    // write left a temporary beside the file.
    writeFileAtomically(file, bytesOf("second, longer"));
    EXPECT_EQ(test::readFile(file), bytesOf("second, longer"));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"kelsp.ini"});
}

TEST(AtomicFile, PiecesAreWrittenInOrder)
{
    const test::TempDir dir;
    // More pieces than one writev call takes.
    std::vector<std::vector<std::uint8_t>> storage;
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 3000; ++i) {
        // Every seventh piece has no comma, so the pieces run "0", "1,", …, "6,", "7", "8,". Any
        // misordered or dropped piece changes the concatenation held in expected.
        storage.push_back(bytesOf(std::to_string(i) + (i % 7 == 0 ? "" : ",")));
        expected.insert(expected.end(), storage.back().begin(), storage.back().end());
    }
    // The spans view the inner vectors' buffers, so storage must outlive the write and stay
    // unchanged.
    std::vector<std::span<const std::uint8_t>> pieces(storage.begin(), storage.end());
    AtomicFile file(dir.path() / "out.txt");
    file.write(pieces);
    file.commit();
    EXPECT_EQ(test::readFile(dir.path() / "out.txt"), expected);
}

TEST(AtomicFile, AbandonedFileLeavesNothing)
{
    const test::TempDir dir;
    {
        // Destroyed without commit: afterwards neither the target name nor a temporary may exist.
        AtomicFile file(dir.path() / "x.jpg");
        file.write(bytesOf("partial"));
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(AtomicFile, MissingFolderFailsWithTheSystemsMessage)
{
    const test::TempDir dir;
    // The parent folder "gone" is never created, so the write fails before any byte lands, and the
    // folder stays empty.
    const fs::path file = dir.path() / "gone" / "x.jpg";
    try {
        writeFileAtomically(file, bytesOf("x"));
        FAIL() << "no exception";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
        // The message must name the full path and carry the system's text for ENOENT.
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A write that fails half-way (here: the file-size limit, as a full disk would) must leave
// neither the file nor a temporary behind, and must not touch an earlier file of that name.
TEST(AtomicFile, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    const test::TempDir dir;
    const fs::path file = dir.path() / "picture.bmp";
    writeFileAtomically(file, bytesOf("earlier"));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignoring it
    // makes the write fail with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // 4096 bytes leaves room for "earlier" but not for the 100000-byte buffer, so the write fails
    // part-way.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::vector<std::uint8_t> big(100000, 0x42);
    // Stays empty if nothing is thrown, which then fails the check against file_too_large.
    std::error_code error;
    try {
        writeFileAtomically(file, big);
    } catch (const std::system_error& e) {
        error = e.code();
    }
    // The limit and the handler are restored before the checks, so reading the file and the later
    // tests run without them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(error, std::errc::file_too_large);
    EXPECT_EQ(test::readFile(file), bytesOf("earlier"));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"picture.bmp"});
}

TEST(AtomicFile, ReadOnlyFolderFails)
{
    // Permission bits do not stop root, so the failure could not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write anywhere";
    const test::TempDir dir;
    // Read and search only: the folder can be listed but no entry can be created in it.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(writeFileAtomically(dir.path() / "x", bytesOf("x")), std::system_error);
    // Write permission comes back before the emptiness check and before dir goes out of scope.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// fs::status follows symbolic links, so this reports the target's mode.
fs::perms permissionsOf(const fs::path& path) { return fs::status(path).permissions(); }

TEST(AtomicFile, AReplacedFileKeepsItsPermissions)
{
    // The last mode leaves the old file read-only to its owner, and the replacement is still
    // expected to succeed and keep that mode.
    const fs::perms modes[] = {
        fs::perms::owner_read | fs::perms::owner_write,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read,
        fs::perms::owner_read,
    };
    for (const fs::perms mode : modes) {
        // Shows the mode as a decimal number, e.g. owner_read | owner_write (0600) prints as 384.
        SCOPED_TRACE(static_cast<int>(mode));
        // A fresh folder per mode, so each round starts with no file.
        const test::TempDir dir;
        const fs::path file = dir.path() / "kelsp.ini";
        writeFileAtomically(file, bytesOf("earlier"));
        fs::permissions(file, mode);
        writeFileAtomically(file, bytesOf("later"));
        EXPECT_EQ(permissionsOf(file), mode);
        EXPECT_EQ(test::readFile(file), bytesOf("later"));
    }
}

TEST(AtomicFile, AReplacedFileKeepsItsOwnerAndGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to someone else";
    const test::TempDir dir;
    const fs::path file = dir.path() / "kelsp.ini";
    writeFileAtomically(file, bytesOf("earlier"));
    ASSERT_EQ(::chown(file.c_str(), 4242, 4343), 0);
    // The chmod comes after the chown because chown can clear set-ID bits. 02640 includes setgid,
    // and the mask 07777 below keeps that bit in the comparison.
    ASSERT_EQ(::chmod(file.c_str(), 02640), 0);
    writeFileAtomically(file, bytesOf("later"));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4242u);
    EXPECT_EQ(info.st_gid, 4343u);
    EXPECT_EQ(info.st_mode & 07777, 02640u);
}

// A file kept elsewhere and linked into place, as dotfile managers do: the link stays a link,
// the file it leads to gets the bytes, and no temporary is left in either folder.
TEST(AtomicFile, WritingThroughALinkReplacesWhatItLeadsTo)
{
    const test::TempDir dir;
    fs::create_directories(dir.path() / "dotfiles");
    fs::create_directories(dir.path() / "config");
    const fs::path kept = dir.path() / "dotfiles" / "kelsp.ini";
    const fs::path link = dir.path() / "config" / "kelsp.ini";
    writeFileAtomically(kept, bytesOf("earlier"));
    // The relative target resolves against the link's own folder config, reaching
    // dotfiles/kelsp.ini.
    fs::create_symlink("../dotfiles/kelsp.ini", link);
    writeFileAtomically(link, bytesOf("later"));
    // The link's target text is unchanged, so the link was not replaced by a regular file.
    EXPECT_EQ(fs::read_symlink(link), "../dotfiles/kelsp.ini");
    EXPECT_EQ(test::readFile(kept), bytesOf("later"));
    EXPECT_EQ(namesIn(dir.path() / "dotfiles"), std::set<std::string>{"kelsp.ini"});
    EXPECT_EQ(namesIn(dir.path() / "config"), std::set<std::string>{"kelsp.ini"});
}

// followLinks resolves chains of links, reading each relative target against its link's folder. It
// returns a missing path or a dangling link's target as is, and it fails on a loop.
TEST(FollowLinks, Table)
{
    const test::TempDir dir;
    const fs::path d = dir.path();
    fs::create_directories(d / "a" / "b");
    writeFileAtomically(d / "a" / "b" / "file", bytesOf("x"));
    fs::create_symlink("b/file", d / "a" / "relative");         // relative to its own folder
    fs::create_symlink(d / "a" / "relative", d / "absolute");   // a chain of two
    // Expected as a plain path: lexically_normal turns d/a/../a/b/missing into d/a/b/missing.
    fs::create_symlink("../a/b/missing", d / "a" / "dangling"); // nothing there yet
    // circle1 and circle2 point at each other, so resolving never ends without a limit.
    fs::create_symlink("circle2", d / "circle1");
    fs::create_symlink("circle1", d / "circle2");
    const struct {
        fs::path path;
        fs::path expected;
    } cases[] = {
        {d / "a" / "b" / "file", d / "a" / "b" / "file"},  {d / "nothing", d / "nothing"},
        {d / "a" / "relative", d / "a" / "b" / "file"},    {d / "absolute", d / "a" / "b" / "file"},
        {d / "a" / "dangling", d / "a" / "b" / "missing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(followLinks(c.path).lexically_normal(), c.expected) << c.path;
    try {
        (void)followLinks(d / "circle1");
        ADD_FAILURE() << "no exception";
    } catch (const std::system_error& e) {
        // ELOOP, rather than endless resolution.
        EXPECT_EQ(e.code(), std::errc::too_many_symbolic_link_levels);
    }
}

// Number 1 keeps the name; from 2 on, "-n" goes before the file's extension. The dotted folder
// "x.y" shows that only the file name's extension counts.
TEST(NumberedName, Table)
{
    const struct {
        const char* path;
        int n;
        const char* expected;
    } cases[] = {
        {"/a/20240102-030405.jpg", 1, "/a/20240102-030405.jpg"},
        {"/a/20240102-030405.jpg", 2, "/a/20240102-030405-2.jpg"},
        {"/a/20240102-030405.pdf", 13, "/a/20240102-030405-13.pdf"},
        {"/a b/x.y/20240102-030405.bmp", 3, "/a b/x.y/20240102-030405-3.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberedName(c.path, c.n), fs::path(c.expected));
}

TEST(FreeName, NeverReplacesAnEarlierFile)
{
    const test::TempDir dir;
    const fs::path wanted = dir.path() / "20240102-030405.jpg";
    writeFileAtomically(wanted, bytesOf("one"));
    writeFileAtomically(dir.path() / "20240102-030405-2.jpg", bytesOf("two"));
    // The wanted name and its "-2" exist, so the first free one is "-3".
    EXPECT_EQ(firstFreeName(wanted), dir.path() / "20240102-030405-3.jpg");

    AtomicFile file(wanted);
    file.write(bytesOf("three"));
    // commitUnderFreeName returns the name it used; the three readFile checks show that the two
    // earlier files are untouched.
    EXPECT_EQ(file.commitUnderFreeName(), dir.path() / "20240102-030405-3.jpg");
    EXPECT_EQ(test::readFile(wanted), bytesOf("one"));
    EXPECT_EQ(test::readFile(dir.path() / "20240102-030405-2.jpg"), bytesOf("two"));
    EXPECT_EQ(test::readFile(dir.path() / "20240102-030405-3.jpg"), bytesOf("three"));
    EXPECT_EQ(namesIn(dir.path()).size(), 3u);
}

// Writers that publish at the same moment each get a name of their own.
TEST(FreeName, ConcurrentWritersGetDistinctNames)
{
    // Each writer's content is distinct, so eight distinct contents under eight names prove that
    // no commit replaced another's file.
    const test::TempDir dir;
    const fs::path wanted = dir.path() / "20240102-030405.pdf";
    constexpr int Writers = 8;
    std::vector<std::thread> threads;
    for (int i = 0; i < Writers; ++i) {
        // wanted is captured by reference, which holds because every thread is joined before it
        // goes out of scope.
        threads.emplace_back([&wanted, i] {
            AtomicFile file(wanted);
            file.write(bytesOf("writer " + std::to_string(i)));
            (void)file.commitUnderFreeName();
        });
    }
    for (auto& t : threads)
        t.join();
    std::set<std::string> contents;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const auto bytes = test::readFile(entry.path());
        // If two writers had landed on one name, one content would be missing and the set would be
        // smaller.
        contents.emplace(bytes.begin(), bytes.end());
    }
    EXPECT_EQ(contents.size(), static_cast<std::size_t>(Writers));
    EXPECT_EQ(namesIn(dir.path()).size(), static_cast<std::size_t>(Writers));
}

TEST(EnsureFolder, CreatesParentsAndAcceptsATrailingSlash)
{
    const test::TempDir dir;
    const std::string folder = dir.folder() + "Documents/Kel Pictavo Files/";
    // A trailing slash and missing parents. The second call finds the folder already there and
    // must not throw.
    ensureFolder(folder);
    ensureFolder(folder); // already there
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(EnsureFolder, AFileInTheWayFails)
{
    const test::TempDir dir;
    // A regular file where a folder must go makes ensureFolder throw.
    writeFileAtomically(dir.path() / "Documents", bytesOf("not a folder"));
    EXPECT_THROW(ensureFolder(dir.path() / "Documents" / "Kel Pictavo Files"), std::system_error);
}

} // namespace
} // namespace kel
