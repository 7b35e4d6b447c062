/*
 * Tests for TChangeNotify, which calls OnChange when a watched folder changes according to a
 * filter, and for TFileChangeThread, a one-shot watcher thread that reports its first change on
 * the main thread. Each fixture test watches a fresh temporary folder holding file.txt, made
 * before the watch starts so its creation is never counted. Changes reach the handlers through the
 * Qt event loop, so WaitFor and Settle serve events while waiting. Plain sleeps are used where a
 * notice must stay undelivered. Other tests change the filter, subtree flag and enabled state
 * while a watch runs, stop or free the watcher from its own handler, and check that no thread
 * outlives it.
 */
#include "controls/shell/change_notify.h"
#include "controls/shell/file_change_thread.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace lumeno {
namespace {

namespace fs = std::filesystem;

// Serves the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int ms = 2000)
{
    return QTest::qWaitFor(condition, ms);
}

// The condition never holds, so this always serves events for the full time, giving a change that
// should not count the chance to show up.
void Settle(int ms = 200) { WaitFor([] { return false; }, ms); }

class ChangeNotifyTest : public ::testing::Test {
protected:
    ChangeNotifyTest()
    {
        folder = dir.Path().string();
        // Created before Start, so its creation is never counted as a change.
        std::ofstream(folder + "/file.txt") << "abc";
        notify.OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, &notify);
            ++changes;
        };
    }
    // Sets the filter and path before enabling, so the watch starts with both in place.
    void Start(TChangeNotifies filter)
    {
        notify.SetWatchFor(filter);
        notify.SetPathname(folder);
        notify.SetEnabled(true);
    }

    test::TempDir dir;
    std::string folder;
    TChangeNotify notify;
    int changes = 0;
};

TEST_F(ChangeNotifyTest, DefaultsAndFilterBits)
{
    TChangeNotify fresh;
    EXPECT_FALSE(fresh.Enabled());
    EXPECT_FALSE(fresh.WatchSubtree());
    EXPECT_EQ(fresh.WatchFor().Value(), 31u);
    EXPECT_EQ(ChangeNotifyFilterBits(fresh.WatchFor()), 0x1Fu);
    EXPECT_EQ(ChangeNotifyFilterBits({noSecurity}), 0x100u);
}

TEST_F(ChangeNotifyTest, SizeFilterIgnoresRenamesButSeesGrowth)
{
    Start({noSize});
    fs::rename(folder + "/file.txt", folder + "/renamed.txt");
    Settle();
    EXPECT_EQ(changes, 0);
    std::ofstream(folder + "/renamed.txt", std::ios::app) << "more";
    EXPECT_TRUE(WaitFor([&] { return changes > 0; }));
}

TEST_F(ChangeNotifyTest, NameFilterSeesRenamesButNotWrites)
{
    Start({noFileName});
    std::ofstream(folder + "/file.txt", std::ios::app) << "more";
    Settle();
    EXPECT_EQ(changes, 0);
    fs::rename(folder + "/file.txt", folder + "/renamed.txt");
    EXPECT_TRUE(WaitFor([&] { return changes > 0; }));
}

TEST_F(ChangeNotifyTest, WriteTimeAndAttributesAreToldApart)
{
    Start({noLastWrite});
    // Removing owner write changes only attributes, which a write-time filter must ignore.
    fs::permissions(folder + "/file.txt", fs::perms::owner_write, fs::perm_options::remove);
    Settle();
    EXPECT_EQ(changes, 0);
    // Leaves the access time as now and sets the modification time to 1,000,000 seconds, so only
    // the write time changes.
    const timespec times[2] = {{0, UTIME_NOW}, {1000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder + "/file.txt").c_str(), times, 0), 0);
    EXPECT_TRUE(WaitFor([&] { return changes > 0; }));

    changes = 0;
    // Changing the filter of a running watch takes effect without disabling it first.
    notify.SetWatchFor({noAttributes});
    fs::permissions(folder + "/file.txt", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(WaitFor([&] { return changes > 0; }));
}

TEST_F(ChangeNotifyTest, SubfoldersCountOnlyWithWatchSubtree)
{
    fs::create_directory(folder + "/sub");
    Start({noFileName});
    std::ofstream(folder + "/sub/new.txt") << "x";
    Settle();
    EXPECT_EQ(changes, 0);
    // Turned on while watching, and the next change in sub is then seen.
    notify.SetWatchSubtree(true);
    std::ofstream(folder + "/sub/newer.txt") << "x";
    EXPECT_TRUE(WaitFor([&] { return changes > 0; }));
}

TEST_F(ChangeNotifyTest, DisablingStopsAndEnablingStartsAFreshWatch)
{
    Start({noFileName});
    notify.SetEnabled(false);
    std::ofstream(folder + "/one.txt") << "x";
    Settle();
    EXPECT_EQ(changes, 0);
    notify.SetEnabled(true);
    std::ofstream(folder + "/two.txt") << "x";
    EXPECT_TRUE(WaitFor([&] { return changes > 0; }));
    // Each change is reported after the watch re-arms.
    const int seen = changes;
    Settle(100);
    std::ofstream(folder + "/three.txt") << "x";
    EXPECT_TRUE(WaitFor([&] { return changes > seen; }));
}

TEST_F(ChangeNotifyTest, AMissingFolderRaisesTheSystemText)
{
    notify.SetPathname(folder + "/missing");
    try {
        notify.SetEnabled(true);
        FAIL() << "no exception";
    } catch (const EChangeNotify& e) {
        // The message is the system's own error text for a missing folder.
        EXPECT_STREQ(e.what(), "No such file or directory");
    }
    // After the failed enable no watch is running, even once the folder exists.
    fs::create_directory(folder + "/missing");
    std::ofstream(folder + "/missing/x") << "x";
    Settle();
    EXPECT_EQ(changes, 0);
}

TEST_F(ChangeNotifyTest, AHandlerMayStopTheWatchWhileItRuns)
{
    notify.OnChange = [this](TObject*) {
        ++changes;
        notify.SetEnabled(false); // frees the thread that serves this call
    };
    Start({noFileName});
    std::ofstream(folder + "/a.txt") << "x";
    ASSERT_TRUE(WaitFor([&] { return changes > 0; }));
    std::ofstream(folder + "/b.txt") << "x";
    Settle();
    // Exactly one: the handler's own SetEnabled(false) prevents b.txt from being reported.
    EXPECT_EQ(changes, 1);
}

TEST(ChangeNotifyLifetime, AHandlerMayFreeTheComponent)
{
    test::TempDir dir;
    auto* notify = new TChangeNotify;
    // A flag set inside the handler, since notify can no longer be touched once deleted.
    bool freed = false;
    notify->OnChange = [&](TObject*) {
        delete notify;
        freed = true;
    };
    notify->SetPathname(dir.Path().string());
    notify->SetEnabled(true);
    std::ofstream(dir.File("a.txt")) << "x";
    EXPECT_TRUE(WaitFor([&] { return freed; }));
}

TEST(FileChangeThread, EndsAtTheFirstChangeAndTellsTheMainThread)
{
    test::TempDir dir;
    bool ended = false;
    // The arguments are the folder, no subtree, and a filter for folder names only. The callback
    // checks that it runs on the application's main thread.
    auto thread = TFileChangeThread::Create(dir.Path().string(), false, {noDirName}, [&] {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        ended = true;
    });
    std::ofstream(dir.File("file.txt")) << "x"; // not a folder name
    Settle();
    EXPECT_FALSE(ended);
    fs::create_directory(dir.File("sub"));
    EXPECT_TRUE(WaitFor([&] { return ended; }));
    // A watch that ends through a change is not counted as aborted.
    EXPECT_FALSE(thread->Aborted());
}

TEST(FileChangeThread, TerminatingGivesNoNotificationAndLeavesNoThread)
{
    test::TempDir dir;
    const int threads = test::ThreadCount();
    bool ended = false;
    auto thread = TFileChangeThread::Create(dir.Path().string(), false, {noDirName}, [&] { ended = true; });
    // A started watch holds its own thread, so the count rises above the baseline.
    EXPECT_GT(test::ThreadCount(), threads);
    thread->Terminate();
    fs::create_directory(dir.File("sub"));
    // The folder change after Terminate must neither wake a callback nor keep the thread alive.
    EXPECT_TRUE(WaitFor([&] { return test::ThreadCount() == threads; }, 1000));
    Settle();
    EXPECT_FALSE(ended);
    EXPECT_TRUE(thread->Aborted());
}

TEST(FileChangeThread, AChangeNoticedBeforeTerminateIsDropped)
{
    test::TempDir dir;
    bool ended = false;
    auto thread = TFileChangeThread::Create(dir.Path().string(), false, {noDirName}, [&] { ended = true; });
    fs::create_directory(dir.File("sub"));
    // Without serving events: the notice is handed over, not yet run.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    thread->Terminate();
    Settle();
    EXPECT_FALSE(ended);
}

TEST(FileChangeThread, AnUnwatchableFolderEndsSilently)
{
    const int threads = test::ThreadCount();
    bool ended = false;
    auto thread = TFileChangeThread::Create("/nonexistent/folder", false, {noDirName}, [&] { ended = true; });
    // No thread is started when the folder cannot be watched, and the watch reports itself as
    // aborted.
    EXPECT_EQ(test::ThreadCount(), threads);
    Settle(50);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(thread->Aborted());
}

// The notice may free the watcher, as the folder tree does; freeing it
// while it watches ends its thread at once.
TEST(FileChangeThread, FreeingTheWatcherEndsItsThread)
{
    test::TempDir dir;
    const int threads = test::ThreadCount();
    std::shared_ptr<TFileChangeThread> thread;
    // The callback drops the last shared_ptr to the watcher that is calling it.
    thread = TFileChangeThread::Create(dir.Path().string(), false, {noDirName}, [&] { thread.reset(); });
    fs::create_directory(dir.File("sub"));
    EXPECT_TRUE(WaitFor([&] { return !thread; }));
    thread = TFileChangeThread::Create(dir.Path().string(), false, {noDirName}, [] {});
    // Freed while still watching, with no change made. The thread count must still return to the
    // baseline.
    thread.reset();
    EXPECT_TRUE(WaitFor([&] { return test::ThreadCount() == threads; }, 1000));
}

} // namespace
} // namespace lumeno
