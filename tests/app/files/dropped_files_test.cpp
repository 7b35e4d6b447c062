/*
 * Tests MoveDroppedFiles, which takes a list of dropped paths and a main-list host and moves each
 * file into the host's folder. Every test gets a source and a target temporary folder. The target
 * is seeded with keep.jpg, the fake host is filled once, and keep.jpg is selected, so a test can
 * check that a move fills the list again and shows the same selection. Dialog boxes are captured
 * by RecordingDialogs and read back through Texts(). The tests assert the single summary message,
 * the reason given for each file, and the bytes left on disk at both ends.
 */
#include "app/files/dialog_texts.h"
#include "app/files/dropped_files.h"
#include "support/fake_main_list_host.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lumeno {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

class DroppedFiles : public ::testing::Test {
protected:
    // This first Refill is why a good drop later leaves host.refills at 2. The selection set after
    // it is what the refill is expected to show again.
    void SetUp() override
    {
        test::WriteFileBytes(target.File("keep.jpg"), {'k'});
        host.Refill();
        host.selected = {"keep.jpg"};
    }
    std::vector<std::string> Texts() { return test::DialogTexts(dialogs); }
    test::TempDir source;
    test::TempDir target;
    // The host is built from the target's path, so its folder is where moves land. Tests that
    // clear or change host.folder change the destination.
    test::FakeMainListHost host{target.Path().string()};
    test::RecordingDialogs dialogs;
};

TEST_F(DroppedFiles, MovesWhatFitsAndTellsAboutTheRest)
{
    // This name is 94 characters long, and the test expects it to move like any short name.
    const std::string longName = std::string(90, 'n') + ".jpg";
    test::WriteFileBytes(source.File(longName), {'l'});
    test::WriteFileBytes(source.File("keep.jpg"), {'s'});
    test::WriteFileBytes(source.File("empty.jpg"), {});
    fs::create_directory(source.File("folder"));
    // The trailing slash makes this drop a directory path. The message names the folder without
    // the slash and reports its size as zero, and the folder stays in the source.
    const std::string folderDrop = source.File("folder") + "/";
    test::WriteFileBytes(source.File("new.jpg"), {'n'});

    // Of five drops, keep.jpg clashes, empty.jpg and the folder are refused as size zero, and the
    // long name and new.jpg move. That gives "3 of 5".
    MoveDroppedFiles({source.File("keep.jpg"), source.File("empty.jpg"), folderDrop,
                      source.File(longName), source.File("new.jpg")},
                     host);
    // The reasons follow the order of the drop and are joined by newlines, with no newline after
    // the last one, all in a single box.
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "3 of 5 files were not moved:\n"
                           "file " + target.File("keep.jpg") + " already exists. Select another directory before moving\n" +
                           source.File("empty.jpg") + " has a size of zero. This may be because it is not yet closed.\n" +
                           source.File("folder") + " has a size of zero. This may be because it is not yet closed.",
                       }));
    // After a clash, neither copy is touched: the target keeps 'k' and the source keeps 's'.
    EXPECT_EQ(test::ReadFileBytes(target.File("keep.jpg")), Bytes{'k'});
    EXPECT_EQ(test::ReadFileBytes(source.File("keep.jpg")), Bytes{'s'});
    EXPECT_EQ(test::ReadFileBytes(target.File(longName)), Bytes{'l'});
    EXPECT_EQ(test::ReadFileBytes(target.File("new.jpg")), Bytes{'n'});
    EXPECT_FALSE(fs::exists(source.File("new.jpg")));
    EXPECT_TRUE(fs::is_directory(source.File("folder")));
    // The list is filled again and the item selected before is shown.
    EXPECT_EQ(host.refills, 2);
    EXPECT_EQ(host.shown, (std::vector<std::string>{"keep.jpg"}));
}

// Each clash once had a box of its own: hundreds in a row for a big drop.
TEST_F(DroppedFiles, ManyFilesLeftBehindAreToldInOneMessage)
{
    std::vector<std::string> dropped;
    // i % 3 is nonzero for 20 of the 30 indexes (i = 1, 2, 4, 5, 7, ...). So 20 names clash with a
    // copy already in the target, and 10 move.
    for (int i = 0; i < 30; ++i) {
        const std::string name = "p" + std::to_string(10 + i) + ".jpg";
        test::WriteFileBytes(source.File(name), {'s'});
        if (i % 3)
            test::WriteFileBytes(target.File(name), {'t'});
        dropped.push_back(source.File(name));
    }
    MoveDroppedFiles(dropped, host);
    ASSERT_EQ(Texts().size(), 1u);
    const std::string clash = " already exists. Select another directory before moving\n";
    // Only the first five clashes are spelled out, in drop order: p11, p12, p14, p15 and p17 are i
    // = 1, 2, 4, 5 and 7. The other 15 are counted as "and 15 more", and the last listed clash
    // keeps its newline before that count.
    EXPECT_EQ(Texts()[0], "20 of 30 files were not moved:\nfile " + target.File("p11.jpg") + clash + "file " +
                              target.File("p12.jpg") + clash + "file " + target.File("p14.jpg") + clash + "file " +
                              target.File("p15.jpg") + clash + "file " + target.File("p17.jpg") + clash +
                              "and 15 more");
    for (int i = 0; i < 30; ++i) {
        const std::string name = "p" + std::to_string(10 + i) + ".jpg";
        // A clashing name keeps the target's 't' and its source file. The others arrive with the
        // source's 's' and leave no source file behind.
        EXPECT_EQ(test::ReadFileBytes(target.File(name)), Bytes{static_cast<unsigned char>(i % 3 ? 't' : 's')}) << name;
        EXPECT_EQ(fs::exists(source.File(name)), i % 3 != 0) << name;
    }
}

TEST_F(DroppedFiles, NothingMovesWhileTheListShowsNoFolder)
{
    test::WriteFileBytes(source.File("new.jpg"), {'n'});
    // With the working folder set to the target, an empty folder name used as a relative path
    // would land the file there. The test expects the file untouched and no message.
    const test::WorkingFolder here(target.Path());
    host.folder.clear();
    MoveDroppedFiles({source.File("new.jpg")}, host);
    EXPECT_EQ(test::ReadFileBytes(source.File("new.jpg")), Bytes{'n'});
    EXPECT_FALSE(fs::exists(target.File("new.jpg")));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(DroppedFiles, AFailedMoveNamesTheDroppedPath)
{
    test::WriteFileBytes(source.File("a.jpg"), {'a'});
    // A destination folder that does not exist makes the move fail. The message names the dropped
    // source path with the system's error text, and the source file stays.
    host.folder = target.File("missing");
    MoveDroppedFiles({source.File("a.jpg")}, host);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"error moving file " + source.File("a.jpg") +
                                                 ": No such file or directory"}));
    EXPECT_TRUE(fs::exists(source.File("a.jpg")));
}

TEST_F(DroppedFiles, MovesAcrossFileSystems)
{
    // mkdtemp replaces the trailing XXXXXX in place, so after the call pattern holds the new
    // folder's path. The skip message treats /dev/shm as a tmpfs apart from the target, so this
    // move has to cross file systems.
    char pattern[] = "/dev/shm/lumeno-drop-XXXXXX";
    if (!fs::is_directory("/dev/shm") || !::mkdtemp(pattern))
        GTEST_SKIP() << "no tmpfs to drop from";
    const std::string other = pattern;
    test::WriteFileBytes(other + "/far.jpg", {'f'});
    MoveDroppedFiles({other + "/far.jpg"}, host);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(test::ReadFileBytes(target.File("far.jpg")), Bytes{'f'});
    EXPECT_FALSE(fs::exists(other + "/far.jpg"));
    // This folder is not a TempDir, so the test removes it itself.
    fs::remove_all(other);
}

} // namespace
} // namespace lumeno
