// The single-instance lock: one holder per name, across processes, and never through links or
// into folders that others can write to.

#include "session/instance_lock.h"

#include "session/command_line.h"
#include "session/command_socket.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using kel::session::InstanceLock;
using kel::session::LockFolders;
using Outcome = InstanceLock::Outcome;

namespace {

// Each test gets a fresh temporary root holding a runtime folder of mode 0700; the fallback path
// is not created. folders() points InstanceLock at these instead of the user's real folders.
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(runtime_);
        // Replacing sets exactly 0700 whatever the umask, since a runtime folder open to others is
        // not used (see RuntimeFolderOpenToOthersFallsBackToPrivateFolder).
        fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    }

    LockFolders folders() const { return {runtime_.string(), (root_ / "fallback").string()}; }

    // Outcome of acquire() in a fresh child process, as a second copy of the program sees it.
    Outcome acquireInChild(const std::string& name) const
    {
        // The child reports its Outcome as its exit status. _exit skips destructors and gtest's
        // exit handling in the child. Only the low eight bits survive, which is enough for Outcome
        // values such as Acquired, which is 0.
        const pid_t child = ::fork();
        if (child == 0) {
            InstanceLock lock(name, folders());
            ::_exit(static_cast<int>(lock.acquire()));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return static_cast<Outcome>(WEXITSTATUS(status));
    }

    // Declared before root_ and runtime_ because members are initialised in declaration order and
    // both derive from it.
    const kel::test::TempDir folder_;
    const fs::path root_ = folder_.path();
    const fs::path runtime_ = root_ / "runtime";
};

TEST_F(InstanceLockTest, OneHolderPerNameUntilItLetsGo)
{
    {
        InstanceLock first("kelpictavo", folders());
        ASSERT_EQ(first.acquire(), Outcome::Acquired);
        EXPECT_TRUE(first.held());
        EXPECT_EQ(first.path(), (runtime_ / "kelpictavo.lock").string());

        EXPECT_EQ(acquireInChild("kelpictavo"), Outcome::HeldByAnother);
        // A second object in the same process is refused too, so the holder is the InstanceLock
        // object, not the process.
        InstanceLock sameProcess("kelpictavo", folders());
        EXPECT_EQ(sameProcess.acquire(), Outcome::HeldByAnother);
        EXPECT_FALSE(sameProcess.held());
        // Another executable name is another lock.
        EXPECT_EQ(acquireInChild("kelpictavo-copy"), Outcome::Acquired);
    }
    // With first destroyed at the end of the block above, the name is free again.
    EXPECT_EQ(acquireInChild("kelpictavo"), Outcome::Acquired);
}

TEST_F(InstanceLockTest, CopiesStartedTogetherLeaveExactlyOneHolder)
{
    constexpr int Copies = 4;
    // The children all block reading gate; closing its write end gives each of them end of file at
    // once.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    int results[2];
    ASSERT_EQ(::pipe(results), 0);
    int release[2]; // each copy holds what it got until every copy has tried
    ASSERT_EQ(::pipe(release), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < Copies; ++i) {
        const pid_t child = ::fork();
        // Each child closes the ends it does not use. A child keeping gate[1] or release[1] open
        // would never see end of file on them itself.
        if (child == 0) {
            ::close(gate[1]);
            ::close(release[1]);
            ::close(results[0]);
            char go = 0;
            [[maybe_unused]] auto n = ::read(gate[0], &go, 1); // all start on the same signal
            InstanceLock lock("racer", folders());
            // Sent as one digit: by the checks below, '0' for Acquired and '1' for HeldByAnother.
            const char outcome = static_cast<char>('0' + static_cast<int>(lock.acquire()));
            n = ::write(results[1], &outcome, 1);
            ::close(results[1]);
            n = ::read(release[0], &go, 1); // end of file once the parent has every outcome
            ::_exit(0);
        }
        children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]); // end of file starts every child at once
    ::close(results[1]);
    ::close(release[0]);
    // The parent closes its own write ends first, so end of file on results depends only on the
    // children.
    std::string outcomes;
    char c;
    while (::read(results[0], &c, 1) == 1) // end of file once every child has written or died
        outcomes += c;
    ::close(results[0]);
    ::close(release[1]);
    for (const pid_t child : children)
        ::waitpid(child, nullptr, 0);
    // Since each winner keeps holding until release closes, exactly one '0' and three '1's are
    // expected among the four outcomes.
    ASSERT_EQ(outcomes.size(), static_cast<std::size_t>(Copies));
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), '0'), 1) << outcomes;
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), '1'), Copies - 1) << outcomes;
}

TEST_F(InstanceLockTest, ProgramsStartedByTheHolderDoNotKeepTheLock)
{
    // The lambda's scope bounds the lock: it is let go when the lambda returns, while the exec'ed
    // child lives on until killed.
    const pid_t grandChild = [&] {
        InstanceLock lock("starter", folders());
        EXPECT_EQ(lock.acquire(), Outcome::Acquired);
        // A close-on-exec pipe reads end-of-file once the child has exec'ed.
        int execed[2];
        // The child's copy of the write end closes on exec, and the parent closes its own below.
        // The read therefore returns 0 only once the child has exec'ed, or has exited if execl
        // failed.
        EXPECT_EQ(::pipe2(execed, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl("/bin/sleep", "sleep", "infinity", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(execed[1]);
        char byte;
        EXPECT_EQ(::read(execed[0], &byte, 1), 0);
        ::close(execed[0]);
        return child;
    }();
    // The holder let go; its child (exec'ed, so inherited descriptors were closed) does not hold it.
    EXPECT_EQ(acquireInChild("starter"), Outcome::Acquired);
    ::kill(grandChild, SIGKILL);
    ::waitpid(grandChild, nullptr, 0);
}

TEST_F(InstanceLockTest, RuntimeFolderOpenToOthersFallsBackToPrivateFolder)
{
    // A mode of 0777 on the runtime folder sends acquire to the fallback, which the checks below
    // show is created with mode 0700.
    fs::permissions(runtime_, fs::perms::all, fs::perm_options::replace);
    InstanceLock lock("kelpictavo", folders());
    ASSERT_EQ(lock.acquire(), Outcome::Acquired);
    EXPECT_EQ(lock.path(), (root_ / "fallback" / "kelpictavo.lock").string());
    struct stat info {};
    ASSERT_EQ(::stat((root_ / "fallback").c_str(), &info), 0);
    // Masking with 0777 drops the file-type bits from st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(InstanceLockTest, RefusesLinksAndFoldersOthersCanReach)
{
    // With runtime empty, only the fallback is in play, as the messages below show.
    const LockFolders noRuntime{"", (root_ / "fallback").string()};
    // The fallback folder is a link someone planted.
    fs::create_directory(root_ / "elsewhere");
    fs::permissions(root_ / "elsewhere", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directory_symlink(root_ / "elsewhere", root_ / "fallback");
    InstanceLock linked("a", noRuntime);
    EXPECT_EQ(linked.acquire(), Outcome::Unavailable);
    EXPECT_EQ(linked.problem(), (root_ / "fallback").string() + " is a symbolic link");
    // Nothing may be created through the link in the folder it points to.
    EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "a.lock"));
    fs::remove(root_ / "fallback");

    // The fallback folder exists but others may read it.
    fs::create_directory(root_ / "fallback");
    // Group read and exec alone, mode 0750, are enough for a refusal.
    fs::permissions(root_ / "fallback", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
    InstanceLock open("a", noRuntime);
    EXPECT_EQ(open.acquire(), Outcome::Unavailable);
    EXPECT_EQ(open.problem(), (root_ / "fallback").string() + " is open to other users (mode 0750)");

    // The lock file itself is a link.
    fs::create_symlink(root_ / "target", runtime_ / "b.lock");
    // b.lock is a link to a file that does not exist; acquire must not create that file through
    // it.
    EXPECT_EQ(InstanceLock("b", folders()).acquire(), Outcome::Unavailable);
    EXPECT_FALSE(fs::exists(root_ / "target"));
}

TEST_F(InstanceLockTest, OneCopyWhetherTheSessionsRuntimeFolderIsNamedOrNot)
{
    // A start from the desktop has XDG_RUNTIME_DIR; one through sudo or a bare shell has not, and
    // finds the user's runtime folder by the user alone.
    const std::string runtime = runtime_.string();
    const std::string fallback = (root_ / "fallback").string();
    InstanceLock fromDesktop("kelpictavo", LockFolders::choose(runtime.c_str(), runtime, fallback));
    ASSERT_EQ(fromDesktop.acquire(), Outcome::Acquired);
    // nullptr stands for an unset variable and "" for an empty one; both must resolve to the same
    // runtime folder as the desktop start, so they meet its lock.
    for (const char* variable : {static_cast<const char*>(nullptr), ""}) {
        InstanceLock bare("kelpictavo", LockFolders::choose(variable, runtime, fallback));
        EXPECT_EQ(bare.acquire(), Outcome::HeldByAnother);
        EXPECT_EQ(bare.folder(), runtime);
    }
    // forCurrentUser reads the environment, so XDG_RUNTIME_DIR is removed here and put back
    // afterwards for the rest of the run. For example, euid 1000 gives /run/user/1000 and
    // /tmp/kel-pictavo-1000.
    const std::string uid = std::to_string(::geteuid());
    const char* inherited = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> saved =
        inherited != nullptr ? std::optional<std::string>(inherited) : std::nullopt;
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(LockFolders::forCurrentUser().runtime, "/run/user/" + uid);
    EXPECT_EQ(LockFolders::forCurrentUser().fallback, "/tmp/kel-pictavo-" + uid);
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
}

TEST_F(InstanceLockTest, AFallbackFolderOfAnotherUserIsRefusedWithAClearMessage)
{
    // Giving a folder to another owner with chown needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a folder of another user's";
    const fs::path planted = root_ / "fallback";
    fs::create_directory(planted);
    fs::permissions(planted, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    InstanceLock lock("kelpictavo", {"", planted.string()});

    // Captures what settleBeforeStarting writes to stderr, so the whole message can be compared.
    testing::internal::CaptureStderr();
    const std::optional<int> status = kel::session::settleBeforeStarting(kel::session::CommandLine{}, lock);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, kel::session::ExitFailed) << "a copy that cannot tell whether another runs does not start";
    EXPECT_EQ(said, "kelpictavo: does not start, as it cannot make sure that only one copy runs: " + planted.string() +
                        " belongs to another user (uid 65534)\n");
    // The refusal comes before any lock file is created in the foreign folder.
    EXPECT_FALSE(fs::exists(planted / "kelpictavo.lock"));
}

TEST_F(InstanceLockTest, NamesThatAreNotPlainFileNamesAreRefused)
{
    // Only a single plain file-name component is accepted; empty names, dot entries and anything
    // containing a slash are refused.
    for (const char* name : {"", ".", "..", "a/b", "/abs"})
        EXPECT_EQ(InstanceLock(name, folders()).acquire(), Outcome::Unavailable) << name;
}

TEST(ExecutableFileName, IsTheTestProgramsOwnName)
{
    // Expects the running binary's own file name, so this file must be built into the
    // kel_session_unit_tests executable.
    EXPECT_EQ(kel::session::executableFileName(), "kel_session_unit_tests");
}

} // namespace
