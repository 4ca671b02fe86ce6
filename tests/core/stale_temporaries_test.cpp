// Hidden temporaries that a save cut off by kill -9 leaves in the save folder go at the next start;
// nothing else does.
#include "capture/capture_files.h"
#include "io/atomic_file.h"
#include "io/stale_temporaries.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kel {
namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void writeText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Sets the file's last write `seconds` into the past.
void age(const fs::path& path, int seconds)
{
    timespec times[2]{};
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - seconds;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(StaleTemporaries, OnlyTheTemporariesOfCaptureNamesAreRecognised)
{
    const struct {
        const char* name;
        bool ours;
    } cases[] = {
        {".20261215-142301.bmp.a1b2c3d4.tmp", true},
        {".20261215-142301.jpg.zzzzzzzz.tmp", true},
        {".20261215-142301.pdf.00000000.tmp", true},
        {"20261215-142301.bmp.a1b2c3d4.tmp", false},    // not hidden
        {".20261215-142301.bmp.A1B2C3D4.tmp", false},   // not the random part's letters
        {".20261215-142301.bmp.a1b2c3.tmp", false},     // too short
        {".20261215-142301.bmp.a1b2c3d4e.tmp", false},  // too long
        {".20261215-142301.png.a1b2c3d4.tmp", false},   // no capture kind
        {".20261215-142301-2.bmp.a1b2c3d4.tmp", false}, // numbered names are never written to
        {".2026121x-142301.bmp.a1b2c3d4.tmp", false},
        {".kelsp.ini.a1b2c3d4.tmp", false},
        {".notes.txt.a1b2c3d4.tmp", false},
        {"..a1b2c3d4.tmp", false},
        {".a1b2c3d4.tmp", false},
        {".tmp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTemporaryOf(c.name, isCaptureFileName), c.ours) << c.name;
}

TEST(StaleTemporaries, ASaveKilledMidWayLeavesATemporaryThatTheNextStartRemoves)
{
    const test::TempDir dir;
    const fs::path capture = dir.path() / "20261215-142301.bmp";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) { // a save that is killed while its file is half written
        try {
            AtomicFile file(capture);
            file.write(std::vector<std::uint8_t>(4 << 20, 0x42));
            (void)::write(ready[1], "w", 1);
            for (;;)
                ::pause();
        } catch (...) {
            ::_exit(1);
        }
    }
    ::close(ready[1]);
    char got = 0;
    ASSERT_EQ(::read(ready[0], &got, 1), 1);
    ::close(ready[0]);

    std::set<std::string> left = namesIn(dir.path());
    ASSERT_EQ(left.size(), 1u);
    const fs::path temporary = dir.path() / *left.begin();
    ASSERT_TRUE(isTemporaryOf(temporary.filename().string(), isCaptureFileName)) << temporary;
    age(temporary, 3600);

    // Beside it: a finished capture, other people's hidden files, and a fresh temporary of a capture
    // that some writer may still be making.
    writeText(dir.path() / "20261215-142300.jpg", "done");
    writeText(dir.path() / ".notes.txt.a1b2c3d4.tmp", "theirs");
    age(dir.path() / ".notes.txt.a1b2c3d4.tmp", 3600);
    writeText(dir.path() / ".20261215-142302.jpg.a1b2c3d4.tmp", "fresh");
    fs::create_symlink(dir.path() / "20261215-142300.jpg", dir.path() / ".20261215-142303.jpg.a1b2c3d4.tmp");
    const std::set<std::string> others = {"20261215-142300.jpg", ".notes.txt.a1b2c3d4.tmp",
                                          ".20261215-142302.jpg.a1b2c3d4.tmp", ".20261215-142303.jpg.a1b2c3d4.tmp"};

    // The writer still lives: its temporary stays, however old.
    EXPECT_EQ(removeStaleCaptureTemporaries(dir.folder()), 0);
    EXPECT_TRUE(fs::exists(temporary));

    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(removeStaleCaptureTemporaries(dir.folder()), 1);
    EXPECT_EQ(namesIn(dir.path()), others);
    EXPECT_EQ(removeStaleCaptureTemporaries(dir.folder() + "missing/"), 0);
}

} // namespace
} // namespace kel
