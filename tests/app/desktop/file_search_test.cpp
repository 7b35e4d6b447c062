/*
 * Tests the folder search from three sides: the blocking SearchFolder and SortSearchResults calls
 * on a temporary tree, the TfSearch window, and the TFileSearch worker's lifetime. The FileSearch
 * fixture creates one-byte files under its own temporary folder and runs a full search whose
 * results are sorted before they are compared. The window tests insert that folder at the top of
 * the drive combo, click Find, and then poll Searching() while the event loop runs, because
 * results reach the list from a background walk. A separate test checks that pseudo file systems
 * are not listed as volumes and that mounts are read only once the window is shown.
 */
#include "app/desktop/file_search.h"
#include "app/desktop/search_form.h"
#include "app/thumbs/screenshot.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/dfs_status_panels.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

namespace lumeno {
namespace {

namespace fs = std::filesystem;

class FileSearch : public ::testing::Test {
protected:
    // Parent folders are created first so nested paths such as "sub/deeper/c.jpeg" can be written
    // in one call.
    void Touch(const std::string& relative)
    {
        const fs::path path = dir.Path() / relative;
        fs::create_directories(path.parent_path());
        test::WriteFileBytes(path.string(), {1});
    }
    std::vector<std::string> Search(const std::string& pattern)
    {
        // The stop flag is never set, so the walk runs to its end before SearchFolder returns;
        // strings passed to the second callback are ignored.
        std::atomic<bool> stop = false;
        std::vector<std::string> found;
        SearchFolder(dir.Path().string(), pattern, stop, [&](const std::string& p) { found.push_back(p); },
                     [](const std::string&) {});
        // Sorting here keeps the expected order independent of the order in which the walk visits
        // folders.
        SortSearchResults(found);
        return found;
    }
    // The trailing slash lets expected paths be built by plain concatenation.
    std::string Root() const { return dir.Path().string() + "/"; }
    test::TempDir dir;
};

TEST_F(FileSearch, FindsMatchesBelowTheRootSortedWithoutRegardToCase)
{
    Touch("b.JPG");
    Touch("sub/A.jpg");
    Touch("sub/deeper/c.jpeg");
    Touch("sub/notes.txt");
    Touch(".hidden.jpg");
    Touch(".cache/x.jpg");
    // The link points back at the root, so a walk that followed it would either never end or
    // report files twice.
    fs::create_directory_symlink(dir.Path(), dir.Path() / "sub" / "loop"); // a link loop
    fs::create_symlink(dir.Path() / "b.JPG", dir.Path() / "link.jpg");
    // The three expected hits show that matching ignores case and that "*.jpg" also takes
    // "c.jpeg", while notes.txt, the dot-file, the file in the dot-folder and both links are left
    // out.
    const auto found = Search("*.jpg");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], Root() + "b.JPG");
    EXPECT_EQ(found[1], Root() + "sub/A.jpg");
    EXPECT_EQ(found[2], Root() + "sub/deeper/c.jpeg");
    // Several patterns are separated by semicolons, and only notes.txt matches either of them.
    EXPECT_EQ(Search("*.txt;*.zip").size(), 1u);
}

TEST(SearchVolumesList, PseudoFileSystemsAreNoVolumes)
{
    // The answer depends on the mount point as well as the type: tmpfs at /dev/shm counts as
    // pseudo, but tmpfs at /tmp does not.
    EXPECT_TRUE(IsPseudoFileSystem("proc", "/proc"));
    EXPECT_TRUE(IsPseudoFileSystem("cgroup2", "/sys/fs/cgroup"));
    EXPECT_TRUE(IsPseudoFileSystem("tmpfs", "/dev/shm"));
    EXPECT_FALSE(IsPseudoFileSystem("ext4", "/"));
    EXPECT_FALSE(IsPseudoFileSystem("tmpfs", "/tmp"));

    TfSearch form;
    EXPECT_EQ(form.DriveComboBox1->count(), 0) << "no mounts asked at start-up";
    form.show();
    // Read right after the window's own reading: the machine's mounts may change meanwhile.
    const std::vector<std::string> volumes = SearchVolumes();
    // rfind with a start position of 0 works as a starts-with test.
    for (const std::string& root : volumes)
        EXPECT_FALSE(root.rfind("/proc", 0) == 0) << root;
    ASSERT_EQ(form.DriveComboBox1->count(), static_cast<int>(volumes.size()));
    if (!volumes.empty()) {
        EXPECT_EQ(form.DriveComboBox1->currentText().toStdString(), volumes.front());
    }
}

TEST_F(FileSearch, WindowListsSortedResultsAndOpensOnDoubleClick)
{
    Touch("z.jpg");
    Touch("m/Y.jpg");
    Touch("a.jpg");
    TfSearch form;
    std::vector<std::string> opened;
    form.OnOpenFile = [&](const std::string& path) { opened.push_back(path); };
    EXPECT_EQ(form.SB1->Panels()[0].Text(), "Double click filename after a search to view the file");
    // Putting the temp folder at index 0 and selecting it limits the search to the test tree.
    form.DriveComboBox1->insertItem(0, QString::fromStdString(dir.Path().string()));
    form.DriveComboBox1->setCurrentIndex(0);
    form.btnFindClick();
    // btnStop is checked straight after the click, while the background walk may still be running.
    EXPECT_TRUE(form.btnStop->isVisibleTo(&form));
    // qWaitFor keeps the event loop running so that results posted by the worker reach ListBox1;
    // it gives up after 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Searching(); }, 10000));
    ASSERT_EQ(form.ListBox1->count(), 3);
    EXPECT_EQ(form.ListBox1->item(0)->text().toStdString(), Root() + "a.jpg");
    EXPECT_EQ(form.ListBox1->item(1)->text().toStdString(), Root() + "m/Y.jpg");
    EXPECT_EQ(form.SB1->Panels()[0].Text(), "3 files found - Double click filename to view.");
    EXPECT_FALSE(form.btnStop->isVisibleTo(&form));
    // After sorting, rows hold a.jpg, m/Y.jpg and z.jpg, so row 2 must open z.jpg.
    form.ListBox1->setCurrentRow(2);
    form.ListBox1DblClick();
    EXPECT_EQ(opened, std::vector<std::string>{Root() + "z.jpg"});
    form.show();
    test::SaveScreenshot(&form, "search");
}

// Each found row opens its own file, whatever bytes its name holds.
TEST_F(FileSearch, EveryFoundNameOpensItsOwnFile)
{
    // These are two different byte strings, and each opened path must equal its own name byte for
    // byte.
    const std::vector<std::string> names{"caf\xe9.jpg", "caf\xef\xbf\xbd.jpg"};
    for (const std::string& name : names)
        Touch(name);
    TfSearch form;
    std::vector<std::string> opened;
    form.OnOpenFile = [&](const std::string& path) { opened.push_back(path); };
    form.DriveComboBox1->insertItem(0, QString::fromStdString(dir.Path().string()));
    form.DriveComboBox1->setCurrentIndex(0);
    form.btnFindClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Searching(); }, 10000));
    ASSERT_EQ(form.ListBox1->count(), 2);
    for (int row = 0; row < 2; ++row) {
        form.ListBox1->setCurrentRow(row);
        form.ListBox1DblClick();
    }
    // The rows need not follow the order of names, so both lists are sorted before they are
    // compared.
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{Root() + names[0], Root() + names[1]}));
}

TEST_F(FileSearch, StopKeepsWhatWasFoundAndDoubleClickWaits)
{
    // Three hundred deep folders make the walk long enough that Escape usually arrives while it
    // still runs; the check below is guarded in case it has already finished.
    for (int i = 0; i < 300; ++i)
        Touch("f" + std::to_string(i) + "/g/h/p.jpg");
    TfSearch form;
    int opened = 0;
    form.OnOpenFile = [&](const std::string&) { ++opened; };
    form.DriveComboBox1->insertItem(0, QString::fromStdString(dir.Path().string()));
    form.DriveComboBox1->setCurrentIndex(0);
    form.btnFindClick();
    if (form.Searching()) {
        // A dummy row gives the double-click something to select; OnOpenFile must not fire while
        // Searching() is true.
        form.ListBox1->addItem("x");
        form.ListBox1->setCurrentRow(0);
        form.ListBox1DblClick();
        EXPECT_EQ(opened, 0) << "a double-click during a search does nothing";
    }
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.Searching());
    const int count = form.ListBox1->count();
    EXPECT_EQ(form.SB1->Panels()[0].Text(), std::to_string(count) + " files found - Double click filename to view.");
    // Waiting 100 ms with the event loop running gives late results a chance to show up.
    QTest::qWait(100);
    EXPECT_EQ(form.ListBox1->count(), count) << "nothing arrives after Stop";
}

// Stopping or freeing a search in the middle of a long walk returns at once
// and leaves no thread behind.
TEST(FileSearchLifetime, StoppingOrFreeingEndsTheWalkAtOnce)
{
    // This thread count is the baseline that each pass must return to.
    const int threads = test::ThreadCount();
    for (const bool free : {false, true}) {
        auto search = std::make_unique<TFileSearch>();
        int reports = 0;
        TFileSearch::TEvents events;
        events.OnProgress = [&](const std::vector<std::string>&, const std::string&) { ++reports; };
        // Walking "/" with "*" keeps the worker busy long enough that it is still running when it
        // is stopped or destroyed.
        search->Start({"/"}, "*", std::move(events));
        EXPECT_TRUE(search->Running());
        QElapsedTimer clock;
        clock.start();
        if (free)
            search.reset();
        else
            search->Stop();
        // Both Stop and destruction must return in under 500 ms, not after the walk finishes.
        EXPECT_LT(clock.elapsed(), 500) << free;
        EXPECT_TRUE(QTest::qWaitFor([&] { return test::ThreadCount() == threads; }, 1000)) << free;
        // Report counts are recorded before a 150 ms wait, so any progress callback that arrives
        // late shows up as a difference.
        const int seen = reports;
        QTest::qWait(150);
        EXPECT_EQ(reports, seen) << "nothing arrives after " << (free ? "freeing" : "stopping");
    }
}

} // namespace
} // namespace lumeno
