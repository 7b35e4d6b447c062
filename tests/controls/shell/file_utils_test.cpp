/*
 * Tests the file helpers' copy, move, size, date and attribute functions on real files in a
 * temporary folder, and on small tmpfs mounts where one can be made. Pattern gives each size a
 * fixed byte content, so a comparison checks both length and byte order, and the fixture writes
 * its files through it. Each refusal is checked by the exception type it throws and by both source
 * and destination staying as they were. The attribute checks also run in an unprivileged child
 * process when the suite runs as root.
 */
#include "controls/shell/file_utils.h"
#include "support/scratch_mount.h"
#include "support/test_env.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace lumeno {
namespace {

namespace fs = std::filesystem;

// Byte i is (i * 7 + i / 251) mod 256, so the bytes do not repeat every 256: byte 1 is 7, byte 251
// is (1757 + 1) mod 256 = 222.
std::vector<unsigned char> Pattern(std::size_t size)
{
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
    return bytes;
}

// st starts zeroed, so a failed stat yields inode 0.
ino_t Inode(const std::string& name)
{
    struct stat st {};
    ::stat(name.c_str(), &st);
    return st.st_ino;
}

using test::ScratchMount;

class FileUtilsTest : public ::testing::Test {
protected:
    // Writing an existing name replaces its content, which the size loop below relies on for
    // src.bin and dest.bin.
    std::string MakeFile(const std::string& name, std::size_t size)
    {
        const std::string path = dir_.File(name);
        test::WriteFileBytes(path, Pattern(size));
        return path;
    }

    test::TempDir dir_;
};

TEST_F(FileUtilsTest, CopyReplacesTheDestinationWithTheWholeFile)
{
    // The sizes cover an empty file, a single byte, and 8191, 8192 and 8193 bytes on either side
    // of 8192.
    for (const std::size_t size : {0u, 1u, 8191u, 8192u, 8193u, 100000u}) {
        const std::string source = MakeFile("src.bin", size);
        const std::string dest = MakeFile("dest.bin", 50);
        CopyFileTo(source, dest);
        EXPECT_EQ(test::ReadFileBytes(dest), Pattern(size)) << size;
    }
    // Only src.bin and dest.bin remain, so no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 2);
}

TEST_F(FileUtilsTest, CopyRefusesWhatItMustNotReplace)
{
    const std::string source = MakeFile("a.jpg", 3000);
    // The message is "Cannot open file ", the path, ". " and the reason, checked for a missing
    // name and for a folder.
    const std::pair<std::string, std::string> unreadables[] = {
        {dir_.File("missing"), "No such file or directory"},
        {dir_.Path().string(), "It is not a plain file"}};
    for (const auto& [unreadable, reason] : unreadables) {
        try {
            CopyFileTo(unreadable, dir_.File("b"));
            ADD_FAILURE() << unreadable;
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + unreadable + ". " + reason);
        }
    }
    // A FIFO is refused at once instead of blocking on an open that waits for a writer.
    ASSERT_EQ(::mkfifo(dir_.File("pipe").c_str(), 0644), 0);
    EXPECT_THROW(CopyFileTo(dir_.File("pipe"), dir_.File("b")), EFOpenError); // without waiting
    EXPECT_THROW(CopyFileTo(source, dir_.File("no/such/folder/b")), EFCreateError);
    // A destination that is the source itself, by the same path or through a hard link, is refused
    // as the target of a create.
    EXPECT_THROW(CopyFileTo(source, source), EFCreateError);
    ASSERT_EQ(::link(source.c_str(), dir_.File("hard.jpg").c_str()), 0);
    EXPECT_THROW(CopyFileTo(source, dir_.File("hard.jpg")), EFCreateError);
    EXPECT_THROW(CopyFileTo(source, dir_.Path().string()), EFCreateError);
    const std::string locked = MakeFile("locked.jpg", 10);
    ::chmod(locked.c_str(), 0444);
    // A read-only destination is refused, and the checks below show it and the source unchanged.
    EXPECT_THROW(CopyFileTo(source, locked), EFCreateError);
    EXPECT_EQ(test::ReadFileBytes(locked), Pattern(10));
    EXPECT_EQ(test::ReadFileBytes(source), Pattern(3000));
    // None of the failed copies left a file named b.
    EXPECT_FALSE(fs::exists(dir_.File("b")));
}

TEST_F(FileUtilsTest, CopyToAFullDiskLeavesNoPartialFileAndKeepsTheOldOne)
{
    // 16 KiB cannot hold the 64 KiB source, so the write runs out of space partway.
    ScratchMount small(dir_.File("small"), "16k");
    if (!small.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string source = MakeFile("big.bin", 64 * 1024);
    test::WriteFileBytes(small.File("old.bin"), Pattern(100));
    EXPECT_THROW(CopyFileTo(source, small.File("old.bin")), EStreamError);
    EXPECT_EQ(test::ReadFileBytes(small.File("old.bin")), Pattern(100));
    EXPECT_THROW(CopyFileTo(source, small.File("new.bin")), EStreamError);
    EXPECT_FALSE(fs::exists(small.File("new.bin")));
    // old.bin is the only entry left on the mount: the failed copies left no temporary or partial
    // file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.File("small")), fs::directory_iterator()), 1);
}

// The copy once judged its source by name after opening it, so a file put
// in the source's place meanwhile failed a whole copy.
TEST_F(FileUtilsTest, CopyJudgesTheSourceItOpened)
{
    // The two files differ in size, 3000 and 5000 bytes, so any copy that mixed them, or failed,
    // shows.
    const std::string source = MakeFile("a.jpg", 3000);
    const std::string other = MakeFile("b.jpg", 5000);
    std::atomic<bool> stop = false;
    // renameat2 with RENAME_EXCHANGE swaps the two names in one step, over and over, while the
    // copies run.
    std::thread swapper([&] {
        while (!stop)
            ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
    });
    std::string failure;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // Copies repeat for up to one second or until the first failure.
    while (failure.empty() && std::chrono::steady_clock::now() < end) {
        try {
            CopyFileTo(source, dir_.File("copy.jpg"));
            const std::size_t size = test::ReadFileBytes(dir_.File("copy.jpg")).size();
            // Only one of the two whole sizes is acceptable; a copy of another size mixed the
            // files.
            if (size != 3000 && size != 5000)
                failure = "a copy of " + std::to_string(size) + " bytes";
        } catch (const EStreamError& e) {
            failure = e.what();
        }
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(failure, "");
}

// Moving once replaced a file at the destination: by a rename, and across
// file systems by the copy.
TEST_F(FileUtilsTest, MoveKeepsAnExistingDestination)
{
    // The move is tried within one file system and, when a 64 KiB tmpfs can be mounted, across
    // two.
    ScratchMount other(dir_.File("other"), "64k");
    std::vector<std::string> folders = {dir_.File("same")};
    fs::create_directory(folders.front());
    if (other.Mounted())
        folders.push_back(other.Folder());
    for (const std::string& folder : folders) {
        const std::string source = MakeFile("a.jpg", 100);
        const std::string destination = folder + "/a.jpg";
        test::WriteFileBytes(destination, Pattern(10));
        // A move onto an existing file throws and leaves both files with their own content.
        EXPECT_THROW(MoveFileTo(source, destination), EFCantMove) << folder;
        EXPECT_EQ(test::ReadFileBytes(destination), Pattern(10)) << folder;
        EXPECT_EQ(test::ReadFileBytes(source), Pattern(100)) << folder;
    }
}

TEST_F(FileUtilsTest, MoveWithinAFileSystemRenames)
{
    const std::string source = MakeFile("a.jpg", 5000);
    ::chmod(source.c_str(), 0444); // read-only files move by rename
    // An unchanged inode shows the file was renamed, not copied and deleted.
    const ino_t inode = Inode(source);
    MoveFileTo(source, dir_.File("b.jpg"));
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(Inode(dir_.File("b.jpg")), inode);
    EXPECT_EQ(test::ReadFileBytes(dir_.File("b.jpg")), Pattern(5000));
}

TEST_F(FileUtilsTest, MoveRefusesMissingFilesAndItself)
{
    // A missing source is refused with EFCantMove.
    EXPECT_THROW(MoveFileTo(dir_.File("missing"), dir_.File("b")), EFCantMove);
    const std::string source = MakeFile("a.jpg", 10);
    // The hard link names the same inode as source, so the move below is a move onto itself.
    ASSERT_EQ(::link(source.c_str(), dir_.File("hard.jpg").c_str()), 0);
    try {
        MoveFileTo(source, dir_.File("hard.jpg"));
        FAIL() << "moved a file onto itself";
    } catch (const EFCantMove& e) {
        EXPECT_NE(std::string(e.what()).find("onto itself"), std::string::npos);
    }
    EXPECT_THROW(MoveFileTo(source, source), EFCantMove);
    EXPECT_EQ(test::ReadFileBytes(source), Pattern(10));
}

TEST_F(FileUtilsTest, RelativePathsAreRefusedWhateverTheWorkingFolder)
{
    const std::string source = MakeFile("a.jpg", 10);
    // The working folder is dir_, so a.jpg and b.jpg would resolve to real files there; they are
    // refused all the same.
    const test::WorkingFolder here(dir_.Path());
    EXPECT_THROW(CopyFileTo("a.jpg", dir_.File("b.jpg")), EFOpenError);
    EXPECT_THROW(CopyFileTo(source, "b.jpg"), EFCreateError);
    EXPECT_THROW(MoveFileTo("a.jpg", dir_.File("b.jpg")), EFCantMove);
    EXPECT_THROW(MoveFileTo(source, "b.jpg"), EFCantMove);
    // A relative name is refused, so the source stays writable, as the check on the next lines
    // confirms.
    EXPECT_FALSE(FileSetAttr("a.jpg", faReadOnly));
    EXPECT_EQ(test::ReadFileBytes(source), Pattern(10));
    EXPECT_FALSE(HasAttr(source, faReadOnly));
    EXPECT_FALSE(fs::exists(dir_.File("b.jpg")));
}

TEST_F(FileUtilsTest, MoveAcrossFileSystemsCopiesThenDeletes)
{
    ScratchMount other(dir_.File("other"), "64k");
    if (!other.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string source = MakeFile("a.jpg", 20000);
    ::chmod(source.c_str(), 0604);
    // times[0] is the access time and times[1] the modification time, 1000000100 s and 5000 ns,
    // which must survive exactly.
    const struct timespec times[2] = {{1000000000, 0}, {1000000100, 5000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    MoveFileTo(source, other.File("a.jpg"));
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(test::ReadFileBytes(other.File("a.jpg")), Pattern(20000));
    // Like a rename, the move keeps the file's date and mode.
    struct stat moved {};
    ASSERT_EQ(::stat(other.File("a.jpg").c_str(), &moved), 0);
    // 07777 keeps the permission, set-id and sticky bits, so the mode must be 0604 with nothing
    // added.
    EXPECT_EQ(moved.st_mode & 07777, 0604u);
    EXPECT_EQ(moved.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(moved.st_mtim.tv_nsec, times[1].tv_nsec);

    // A read-only file is not moved across file systems; the message names it and the file stays.
    const std::string locked = MakeFile("locked.jpg", 100);
    ::chmod(locked.c_str(), 0444);
    try {
        MoveFileTo(locked, other.File("locked.jpg"));
        FAIL() << "moved a read-only file across file systems";
    } catch (const EFCantMove& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot move file " + locked);
    }
    EXPECT_TRUE(fs::exists(locked));

    // The copy does not fit: the source stays and no partial copy remains.
    const std::string big = MakeFile("big.bin", 100000);
    // 100000 bytes cannot fit in the 64 KiB mount, so the move throws without deleting the source.
    EXPECT_THROW(MoveFileTo(big, other.File("big.bin")), EStreamError);
    EXPECT_EQ(test::ReadFileBytes(big), Pattern(100000));
    EXPECT_FALSE(fs::exists(other.File("big.bin")));
}

TEST_F(FileUtilsTest, SizeAndDate)
{
    const std::string file = MakeFile("a.bin", 12345);
    EXPECT_EQ(GetFileSizeByName(file), 12345);
    // A missing file gives -1, a folder 0.
    EXPECT_EQ(GetFileSizeByName(dir_.File("missing")), -1);
    EXPECT_EQ(GetFileSizeByName(dir_.Path().string()), 0);

    struct tm local {};
    local.tm_year = 2001 - 1900;
    local.tm_mon = 1;
    local.tm_mday = 3;
    local.tm_hour = 4;
    local.tm_min = 5;
    local.tm_sec = 6;
    local.tm_isdst = -1;
    // The modification time carries half a second; with a tolerance of 1e-9 days, about 86
    // microseconds, the 0.5 s would show, so the result counts whole seconds.
    const struct timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    // 2001-02-03 is day 36925 after 1899-12-30.
    EXPECT_NEAR(GetFileDateTime(file), 36925 + (4 * 3600 + 5 * 60 + 6) / 86400.0, 1e-9);
    // A missing file gives date 0.
    EXPECT_EQ(GetFileDateTime(dir_.File("missing")), 0);
}

TEST_F(FileUtilsTest, AttributesMapOntoTheFileSystem)
{
    const std::string file = MakeFile("a.jpg", 1);
    const std::string hidden = MakeFile(".hidden", 1);
    // A plain file carries no attributes, a leading dot means hidden, a folder is a directory, and
    // a missing file gives -1.
    EXPECT_EQ(FileGetAttr(file), 0);
    EXPECT_EQ(FileGetAttr(hidden), faHidden);
    EXPECT_EQ(FileGetAttr(dir_.Path().string()), faDirectory);
    EXPECT_EQ(FileGetAttr(dir_.File("missing")), -1);
    // HasAttr on a missing file reports read-only.
    EXPECT_TRUE(HasAttr(dir_.File("missing"), faReadOnly));

    ::chmod(file.c_str(), 0664);
    // Read-only drops every write bit: 0664 becomes 0444.
    ASSERT_TRUE(FileSetAttr(file, faReadOnly));
    EXPECT_TRUE(HasAttr(file, faReadOnly));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0444));
    ASSERT_TRUE(FileSetAttr(file, 0));
    // Clearing read-only gives owner write back only: 0444 becomes 0644, not the 0664 the file
    // began with.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0644));
}

// The attribute sequence a user goes through; the first step that fails,
// 0 when all held, -1 without user extended attributes in folder.
int FirstAttributeFault(const std::string& folder)
{
    // Return values: 100 when the file cannot be created, -1 without user extended attributes, i +
    // 1 for the first step that fails, 50 when owner write is not restored at the end, else 0.
    const std::string file = folder + "/attr.jpg";
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return 100;
    ::close(fd);
    // Writing a user attribute probes whether the file system keeps them at all.
    if (::setxattr(file.c_str(), "user.probe", "1", 1, 0) != 0)
        return -1;
    // The steps set and clear read-only while archive and system flags change, ending at 0, which
    // must restore owner write.
    const int steps[] = {faArchive | faSysFile | faReadOnly, faReadOnly, faArchive | faReadOnly, faArchive, 0};
    for (int i = 0; i < int(std::size(steps)); ++i) {
        // A step passes only if the set succeeds and reading back gives exactly the same bits.
        if (!FileSetAttr(file, steps[i]) || FileGetAttr(file) != steps[i])
            return i + 1;
    }
    return (fs::status(file).permissions() & fs::perms::owner_write) == fs::perms::none ? 50 : 0;
}

// Runs FirstAttributeFault as an unprivileged user.
int FirstAttributeFaultAsNobody()
{
    // Codes 101 and 102 mark a failed mkdtemp and missing user attributes in the child, so both
    // count as faults to the caller.
    return test::RunUnprivileged([] {
        char folder[] = "/tmp/lumeno-attr-XXXXXX";
        if (!::mkdtemp(folder))
            return 101;
        const int fault = FirstAttributeFault(folder);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        // -1 becomes 102 here, so missing attributes fail the root test's comparison against 0.
        return fault < 0 ? 102 : fault;
    });
}

TEST_F(FileUtilsTest, ExtendedAttributesFollowEveryChangeAlsoForANormalUser)
{
    // In dir_, missing user attributes skip the test rather than fail it.
    const int fault = FirstAttributeFault(dir_.Path().string());
    if (fault < 0)
        GTEST_SKIP() << "no user extended attributes on this file system";
    EXPECT_EQ(fault, 0);
    // Root writes files whose mode forbids writing, so a read-only step can look right for root
    // and still fail for an ordinary user.
    if (::geteuid() == 0) {
        EXPECT_EQ(FirstAttributeFaultAsNobody(), 0);
    }
}

} // namespace
} // namespace lumeno
