// What reaches the disk, and in which order: this program stands in for the system's fsync and
// renaming calls, notes each one with the size of the file it concerns, and passes it on.

#include "io/atomic_file.h"

#include "support/pictures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Call {
    std::string what; // "fsync" or "rename"
    std::string path; // the file synced or renamed away
    long long size;   // its size at that moment; -1 for a folder
    friend bool operator==(const Call&, const Call&) = default;
};

std::vector<Call>* recorded = nullptr; // set while a test watches
int fsyncFailure = 0;                  // errno that fsync of a regular file gives, when set

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::string pathOf(int fd)
{
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

long long sizeOf(const struct stat& info) { return S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : -1; }

// Renames through `real` and notes a rename that happened.
template <typename Rename>
int noteRename(const char* from, Rename&& real)
{
    struct stat info {};
    const bool known = recorded != nullptr && ::stat(from, &info) == 0;
    const int result = real();
    if (known && result == 0)
        recorded->push_back({"rename", fs::path(from).lexically_normal().string(), sizeOf(info)});
    return result;
}

} // namespace

extern "C" int fsync(int fd)
{
    struct stat info {};
    if (recorded != nullptr && ::fstat(fd, &info) == 0) {
        recorded->push_back({"fsync", pathOf(fd), sizeOf(info)});
        if (fsyncFailure != 0 && S_ISREG(info.st_mode)) {
            errno = fsyncFailure;
            return -1;
        }
    }
    static const auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return noteRename(from, [&] { return real(from, to); });
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept
{
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return noteRename(from, [&] { return real(fromFolder, from, toFolder, to, flags); });
}

namespace kel {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

class Watch {
public:
    Watch() { recorded = &calls; }
    ~Watch()
    {
        recorded = nullptr;
        fsyncFailure = 0;
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    std::vector<Call> calls;
};

bool isTemporaryOf(const std::string& path, const fs::path& destination)
{
    const fs::path p(path);
    return p.parent_path() == destination.parent_path() &&
           p.filename().string().starts_with("." + destination.filename().string() + ".");
}

// The whole file is synced, then renamed into place, then its folder is synced.
void expectSyncedThenRenamed(const std::vector<Call>& calls, const fs::path& destination, long long size)
{
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].what, "fsync");
    EXPECT_TRUE(isTemporaryOf(calls[0].path, destination)) << calls[0].path;
    EXPECT_EQ(calls[0].size, size);
    EXPECT_EQ(calls[1], (Call{"rename", calls[0].path, size}));
    EXPECT_EQ(calls[2], (Call{"fsync", destination.parent_path().string(), -1}));
}

TEST(AtomicFileSync, TheDataIsOnTheDiskBeforeTheNameIsReplaced)
{
    const test::TempDir dir;
    const fs::path file = fs::canonical(dir.path()) / "kelsp.ini";
    writeFileAtomically(file, bytesOf("earlier"));
    const std::vector<std::uint8_t> bytes(70000, 'x');
    Watch watch;
    writeFileAtomically(file, bytes);
    expectSyncedThenRenamed(watch.calls, file, 70000);
    EXPECT_EQ(test::readFile(file), bytes);
}

TEST(AtomicFileSync, TheDataIsOnTheDiskBeforeAFreeNameIsClaimed)
{
    const test::TempDir dir;
    const fs::path wanted = fs::canonical(dir.path()) / "20240102-030405.jpg";
    writeFileAtomically(wanted, bytesOf("an earlier capture"));
    Watch watch;
    AtomicFile file(wanted);
    file.write(bytesOf("the capture"));
    EXPECT_EQ(file.commitUnderFreeName(), wanted.parent_path() / "20240102-030405-2.jpg");
    expectSyncedThenRenamed(watch.calls, wanted, 11);
}

// A sync that fails is a write that failed: the disk may not hold the data.
TEST(AtomicFileSync, AFailedSyncLeavesTheOldFileAndNoTemporary)
{
    for (const int failure : {EIO, ENOSPC, EDQUOT}) {
        SCOPED_TRACE(failure);
        const test::TempDir dir;
        const fs::path file = dir.path() / "kelsp.ini";
        writeFileAtomically(file, bytesOf("earlier"));
        std::error_code error;
        {
            Watch watch;
            fsyncFailure = failure;
            try {
                writeFileAtomically(file, bytesOf("later"));
            } catch (const std::system_error& e) {
                error = e.code();
            }
        }
        EXPECT_EQ(error, std::error_code(failure, std::generic_category()));
        EXPECT_EQ(test::readFile(file), bytesOf("earlier"));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "no temporary left";
    }
}

// Some file systems cannot sync at all; the file is still written there.
TEST(AtomicFileSync, AFileSystemWithoutSyncStillGetsTheFile)
{
    const test::TempDir dir;
    const fs::path file = dir.path() / "kelsp.ini";
    {
        Watch watch;
        fsyncFailure = EINVAL;
        writeFileAtomically(file, bytesOf("written"));
    }
    EXPECT_EQ(test::readFile(file), bytesOf("written"));
}

} // namespace
} // namespace kel
