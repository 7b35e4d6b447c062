/*
 * Tests that a TFileStamp taken before a change differs from one taken after, and whether
 * SameContents still matches. Each row of the table resets one file to a single byte with fixed
 * times, stamps it, applies the row's change, stamps it again and compares both results with the
 * row's expectations. A second test checks the stamps of a missing path and of a folder.
 */
#include "platform/file_stamp.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace lumeno {
namespace {

// Every change shows in the stamp, even bytes rewritten with their size and
// time kept; SameContents sees a new size or time, or another file.
TEST(FileStamp, TellsWhatChangedSinceItWasTaken)
{
    test::TempDir dir;
    const std::string path = dir.File("a.jpg");
    // Both the access and the modification time get the same fixed value, with a nonzero
    // nanosecond part, so a row can put the times back exactly.
    const struct timespec kept[2] = {{1000000000, 5}, {1000000000, 5}};
    const struct {
        const char* Name;
        std::function<void()> Change;
        bool Same;
        bool SameContents;
    } rows[] = {
        {"nothing", [] {}, true, true},
        {"appended", [&] { test::WriteFileBytes(path, {'a', 'b'}); }, false, false},
        {"new mode", [&] { ::chmod(path.c_str(), 0600); }, false, true},
        {"rewritten, its time put back",
         [&] {
             // The rewrite keeps size 1 and the times are then restored, so == has to notice the
             // change by some field other than size and modification time.
             test::WriteFileBytes(path, {'b'});
             ::utimensat(AT_FDCWD, path.c_str(), kept, 0);
         },
         false, true},
        {"replaced by a twin",
         [&] {
             // The twin has the same byte and the same times but is another file, so the rename
             // leaves a different inode at path and SameContents turns false.
             test::WriteFileBytes(dir.File("twin"), {'a'});
             ::utimensat(AT_FDCWD, dir.File("twin").c_str(), kept, 0);
             std::rename(dir.File("twin").c_str(), path.c_str());
         },
         false, false},
    };
    for (const auto& row : rows) {
        // All rows share one path, so each row resets it first; the size check below confirms the
        // reset worked.
        test::WriteFileBytes(path, {'a'});
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), kept, 0), 0);
        const TFileStamp before = FileStampOf(path);
        ASSERT_EQ(before.Size, 1) << row.Name;
        // Two changes in one clock tick would look alike.
        ::usleep(10000);
        row.Change();
        const TFileStamp after = FileStampOf(path);
        EXPECT_EQ(after == before, row.Same) << row.Name;
        EXPECT_EQ(after.SameContents(before), row.SameContents) << row.Name;
    }
}

TEST(FileStamp, WhatIsNoRegularFileHasNoSize)
{
    test::TempDir dir;
    // A missing path gives -1, while a folder gives 0 and still has a nonzero inode.
    EXPECT_EQ(FileStampOf(dir.File("missing")).Size, -1);
    EXPECT_EQ(FileStampOf(dir.Path().string()).Size, 0);
    EXPECT_NE(FileStampOf(dir.Path().string()).Inode, 0u);
}

} // namespace
} // namespace lumeno
