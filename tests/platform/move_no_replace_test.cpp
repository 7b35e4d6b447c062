/*
 * Tests the functions that move or copy a file without ever replacing an existing name. Each
 * returns 0 or an errno value, and the tests check that value as well as the files left
 * afterwards. The fixture gives every test a temporary folder holding a two-byte file a and a
 * one-byte file b. Tests that need root, setfacl, a mount or a second file system skip themselves
 * when it is not available. Further cases cover pipes, kept modes and times, links planted at the
 * target, a source that changes mid-move, attributes carried across file systems, and relative
 * paths.
 */
#include "platform/move_no_replace.h"
#include "shared_folders.h"
#include "support/fifo_guard.h"
#include "support/scratch_mount.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

#include <stdlib.h>

namespace lumeno {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// a and b have different sizes and bytes, so every check can tell which file's bytes ended up
// under a name.
class MoveNoReplace : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WriteFileBytes(dir.File("a"), {'a', 'a'});
        test::WriteFileBytes(dir.File("b"), {'b'});
    }
    test::TempDir dir;
};

TEST_F(MoveNoReplace, RenameRefusesAnExistingTargetAndMovesOtherwise)
{
    // The refusal leaves both files exactly as they were, not just the target.
    EXPECT_EQ(RenameNoReplace(dir.File("a"), dir.File("b")), EEXIST);
    EXPECT_EQ(test::ReadFileBytes(dir.File("a")), (Bytes{'a', 'a'}));
    EXPECT_EQ(test::ReadFileBytes(dir.File("b")), (Bytes{'b'}));

    EXPECT_EQ(RenameNoReplace(dir.File("a"), dir.File("c")), 0);
    EXPECT_FALSE(fs::exists(dir.File("a")));
    EXPECT_EQ(test::ReadFileBytes(dir.File("c")), (Bytes{'a', 'a'}));

    fs::create_directory(dir.File("d"));
    // Folders move by rename too; only the missing source below gives ENOENT rather than EEXIST.
    EXPECT_EQ(RenameNoReplace(dir.File("d"), dir.File("e")), 0);
    EXPECT_TRUE(fs::is_directory(dir.File("e")));
    EXPECT_EQ(RenameNoReplace(dir.File("gone"), dir.File("f")), ENOENT);
}

TEST_F(MoveNoReplace, CopyClaimsTheTargetExclusively)
{
    EXPECT_EQ(CopyFileNoReplace(dir.File("a"), dir.File("b")), EEXIST);
    EXPECT_EQ(test::ReadFileBytes(dir.File("b")), (Bytes{'b'}));
    EXPECT_EQ(CopyFileNoReplace(dir.File("a"), dir.File("c")), 0);
    EXPECT_EQ(test::ReadFileBytes(dir.File("c")), (Bytes{'a', 'a'}));
    EXPECT_TRUE(fs::exists(dir.File("a")));
    // A failed copy, whether from a missing source or from a folder, leaves no target file behind.
    EXPECT_NE(CopyFileNoReplace(dir.File("gone"), dir.File("g")), 0);
    EXPECT_FALSE(fs::exists(dir.File("g")));
    EXPECT_NE(CopyFileNoReplace(dir.Path().string(), dir.File("h")), 0);
    EXPECT_FALSE(fs::exists(dir.File("h")));
}

TEST_F(MoveNoReplace, MoveByCopyRemovesTheSourceOnlyAfterTheCopy)
{
    // A refused move by copy keeps the source in place.
    EXPECT_EQ(MoveFileByCopy(dir.File("a"), dir.File("b")), EEXIST);
    EXPECT_TRUE(fs::exists(dir.File("a")));
    EXPECT_EQ(MoveFileByCopy(dir.File("a"), dir.File("c")), 0);
    EXPECT_FALSE(fs::exists(dir.File("a")));
    EXPECT_EQ(test::ReadFileBytes(dir.File("c")), (Bytes{'a', 'a'}));
    // A destination folder that is missing: nothing lost, nothing left.
    EXPECT_NE(MoveFileByCopy(dir.File("c"), dir.File("none/c")), 0);
    // The source stays in place after the failed copy.
    EXPECT_TRUE(fs::exists(dir.File("c")));
}

// Copying once opened a pipe at the source's name and waited there for a
// writer.
TEST_F(MoveNoReplace, APipeIsNeitherCopiedNorMovedAndNeverWaitedOn)
{
    const test::FifoGuard pipe(dir.File("pipe.jpg"));
    // Both functions take the same source and target paths and return an int, so one loop checks
    // both.
    for (const auto copy : {CopyFileNoReplace, MoveFileByCopy}) {
        EXPECT_NE(copy(pipe.Path(), dir.File("c")), 0);
        EXPECT_FALSE(fs::exists(dir.File("c")));
    }
    EXPECT_FALSE(pipe.Released()) << "open() waited for a writer";
}

// A failed stat is recorded as a test failure and returns a zeroed struct, so the later checks
// fail instead of reading garbage.
struct stat StatOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Copies and moves by copy once gave the file a new date and the default mode.
TEST_F(MoveNoReplace, CopiesKeepModeAndTimes)
{
    ::chmod(dir.File("a").c_str(), 0604);
    // The access and modification times differ and carry nanoseconds, so comparing st_mtim with
    // times[1] shows the modification time was copied exactly.
    const struct timespec times[2] = {{1000000000, 123456789}, {1000000100, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.File("a").c_str(), times, 0), 0);
    ASSERT_EQ(CopyFileNoReplace(dir.File("a"), dir.File("c")), 0);
    ASSERT_EQ(MoveFileByCopy(dir.File("a"), dir.File("d")), 0);
    for (const char* name : {"c", "d"}) {
        const struct stat st = StatOf(dir.File(name));
        // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
        // type bits.
        EXPECT_EQ(st.st_mode & 07777, 0604u) << name;
        EXPECT_EQ(st.st_mtim.tv_sec, times[1].tv_sec) << name;
        EXPECT_EQ(st.st_mtim.tv_nsec, times[1].tv_nsec) << name;
    }
}

constexpr uid_t kNobody = test::kUnprivilegedUser;
constexpr uid_t kOtherUser = 4242;
// This is the extended attribute in which Linux stores a file's access ACL.
constexpr const char* kAcl = "system.posix_acl_access";

// Keeping a copy's mode and times once followed any link at the copy's
// name, so another user's link in a shared folder gave the user's own
// private file the mode of the copy's source. A copy claims its name
// exclusively, so no link there leads it anywhere.
TEST_F(MoveNoReplace, ALinkAtTheTargetNeverLeadsACopyElsewhere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "two users need root to set up";
    const test::SharedFolders folders;
    // The checks below expect precious to keep mode 0600, its own time and its byte, however the
    // copy goes.
    const std::string precious = folders.UserFile("precious.jpg", {'p'});
    const std::string source = folders.UserFile("source.jpg", {'s'});
    ::chmod(source.c_str(), 0644);
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    // Two links to precious sit at target names, one made for kOtherUser and one for kNobody, so a
    // planted link and one of the user's own are both checked.
    const std::string links[] = {folders.Link("planted.jpg", precious, kOtherUser),
                                 folders.Link("mine.jpg", precious, kNobody)};
    for (const std::string& link : links) {
        for (const auto copy : {CopyFileNoReplace, MoveFileByCopy}) {
            // Each copy is run unprivileged and must refuse with EEXIST, because the link already
            // occupies the name.
            EXPECT_EQ(test::RunUnprivileged([&] { return copy(source, link); }), EEXIST) << link;
            const struct stat st = StatOf(precious);
            EXPECT_EQ(st.st_mode & 07777, 0600u) << link;
            // source's times were set to times[1], so precious showing that time would mean a
            // copy's times were applied to it.
            EXPECT_NE(st.st_mtim.tv_sec, times[1].tv_sec) << link;
            EXPECT_EQ(test::ReadFileBytes(precious), Bytes{'p'}) << link;
        }
    }
    // Both calls were refused, so MoveFileByCopy must not have removed the source either.
    EXPECT_EQ(test::ReadFileBytes(source), Bytes{'s'});
}

// A line appended while a move copied the file was once in neither file.
TEST_F(MoveNoReplace, ASourceThatChangesDuringTheCopyStays)
{
    // before is taken ahead of the copy; RemoveCopiedSource compares the source with it and
    // refuses to remove a source that has changed since.
    const struct stat before = StatOf(dir.File("a"));
    ASSERT_EQ(CopyFileNoReplace(dir.File("a"), dir.File("c")), 0);
    test::WriteFileBytes(dir.File("a"), {'a', 'a', '\n'});
    // The appended newline takes a from 2 to 3 bytes, so the removal gives EBUSY and both files
    // keep their bytes.
    EXPECT_EQ(RemoveCopiedSource(dir.File("a"), before, dir.File("c")), EBUSY);
    EXPECT_EQ(test::ReadFileBytes(dir.File("a")), (Bytes{'a', 'a', '\n'}));
    EXPECT_EQ(test::ReadFileBytes(dir.File("c")), (Bytes{'a', 'a'}));

    // The same race through a whole move: append once the copy holds every
    // byte, while it is flushed to disk.
    const std::string source = dir.File("big");
    // 32 MiB makes the copy slow enough to leave a window in which the source can be appended to.
    const std::size_t size = 32u << 20;
    test::WriteFileBytes(source, Bytes(size, 'x'));
    auto move = std::async(std::launch::async, [&] { return MoveFileByCopy(source, dir.File("moved")); });
    // Spins until the move has finished or the target holds every byte of the original.
    while (move.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
           (!fs::exists(dir.File("moved")) || fs::file_size(dir.File("moved")) < size)) {
    }
    const int fd = ::open(source.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const bool appended = fd >= 0 && ::write(fd, "line\n", 5) == 5;
    if (fd >= 0)
        ::close(fd);
    const int result = move.get();
    // The test passes if the append failed, or if the five bytes (32 MiB plus 5) survive in the
    // source left in place or in the moved file.
    const bool kept = fs::exists(source) && fs::file_size(source) == size + 5;
    const bool carried = fs::exists(dir.File("moved")) && fs::file_size(dir.File("moved")) == size + 5;
    EXPECT_TRUE(!appended || kept || carried) << "result " << result;
}

TEST_F(MoveNoReplace, MovesAcrossFileSystems)
{
    // mkdtemp replaces the Xs with a unique name and creates the folder, or returns null.
    char pattern[] = "/dev/shm/lumeno-move-XXXXXX";
    if (!fs::is_directory("/dev/shm") || !::mkdtemp(pattern))
        GTEST_SKIP() << "no tmpfs to move to";
    const std::string other = pattern;
    // Equal capacities are taken to mean the same file system, in which case a rename would
    // succeed and the test would prove nothing.
    if (fs::space(other).capacity == fs::space(dir.Path()).capacity) {
        fs::remove_all(other);
        GTEST_SKIP() << "tmpfs shares the test folder's file system";
    }
    // The rename reports EXDEV across file systems, while MoveFileNoReplace still completes the
    // move.
    EXPECT_EQ(RenameNoReplace(dir.File("a"), other + "/a"), EXDEV);
    EXPECT_EQ(MoveFileNoReplace(dir.File("a"), other + "/a"), 0);
    EXPECT_FALSE(fs::exists(dir.File("a")));
    EXPECT_EQ(test::ReadFileBytes(other + "/a"), (Bytes{'a', 'a'}));
    test::WriteFileBytes(other + "/b", {'x'});
    // The no-replace rule also holds across file systems, and b stays put.
    EXPECT_EQ(MoveFileNoReplace(dir.File("b"), other + "/b"), EEXIST);
    EXPECT_EQ(test::ReadFileBytes(dir.File("b")), (Bytes{'b'}));
    fs::remove_all(other);
}

// The value of a file's attribute; "none" when it has none.
std::string Attribute(const std::string& path, const char* name)
{
    // getxattr returns the value's length or -1; a value longer than 4096 bytes fails with ERANGE
    // and also reads as "none".
    std::string value(4096, '\0');
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    return size < 0 ? "none" : value.substr(0, static_cast<std::size_t>(size));
}

// A move to another file system once left the file's ACL and user
// attributes behind, and gave it its new folder's default ACL, where a
// rename keeps what the file carries.
TEST_F(MoveNoReplace, AMoveAcrossFileSystemsCarriesTheAclAndUserAttributes)
{
    if (!test::HaveTool("setfacl"))
        GTEST_SKIP() << "setfacl missing";
    const test::ScratchMount tmpfs(dir.File("tmpfs"), "1m");
    const test::ScratchMount ramfs(dir.File("ramfs"), "ramfs", "mode=0755");
    if (!tmpfs.Mounted() || !ramfs.Mounted())
        GTEST_SKIP() << "cannot mount here";
    // The default ACL on the tmpfs folder would appear on a moved file that did not bring its own,
    // so b must still show "none".
    ASSERT_EQ(test::Run("setfacl -d -m u:4242:rw '" + tmpfs.Folder() + "'"), 0);
    test::WriteFileBytes(dir.File("c"), {'c'});
    for (const char* name : {"a", "c"}) {
        // a and c get an ACL entry and a user tag; b gets neither.
        ASSERT_EQ(test::Run("setfacl -m u:" + std::to_string(kNobody) + ":r '" + dir.File(name) + "'"), 0);
        ASSERT_EQ(::setxattr(dir.File(name).c_str(), "user.xdg.tags", "red", 3, 0), 0);
    }
    ::chmod(dir.File("a").c_str(), 0640);
    // The ACL is read after the chmod, which rewrites its mask entry, so the expected value
    // matches what a carried ACL holds.
    const std::string acl = Attribute(dir.File("a"), kAcl);
    ASSERT_NE(acl, "none");
    const struct {
        std::string Name;
        std::string To;
        std::string Acl;
        std::string Tags;
        mode_t Mode;
    } rows[] = {
        {"a", tmpfs.File("a"), acl, "red", 0640},
        {"b", tmpfs.File("b"), "none", "none", 0644},
        // A file system that keeps neither: moved all the same.
        {"c", ramfs.File("c"), "none", "none", 0644},
    };
    // Each row is checked for the source being gone and for the target's ACL, tag and mode.
    for (const auto& row : rows) {
        ASSERT_EQ(MoveFileNoReplace(dir.File(row.Name), row.To), 0) << row.To;
        EXPECT_FALSE(fs::exists(dir.File(row.Name))) << row.To;
        EXPECT_EQ(Attribute(row.To, kAcl), row.Acl) << row.To;
        EXPECT_EQ(Attribute(row.To, "user.xdg.tags"), row.Tags) << row.To;
        EXPECT_EQ(StatOf(row.To).st_mode & 07777, row.Mode) << row.To;
    }
}

// User attributes ask for a file its owner may write, so the copy takes
// them before it takes a read-only mode.
TEST_F(MoveNoReplace, AUsersReadOnlyFileMovesWithItsAttributes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the user needs root to set up";
    const test::SharedFolders folders;
    // The tmpfs is owned by kNobody, so the unprivileged user can create the target in it.
    const test::ScratchMount tmpfs((folders.Home() / "tmpfs").string(), "tmpfs",
                                   "size=1m,uid=" + std::to_string(kNobody));
    if (!tmpfs.Mounted())
        GTEST_SKIP() << "cannot mount here";
    const std::string source = folders.UserFile("a.jpg", {'a'});
    ASSERT_EQ(::setxattr(source.c_str(), "user.xdg.tags", "red", 3, 0), 0);
    ::chmod(source.c_str(), 0444);
    EXPECT_EQ(test::RunUnprivileged([&] { return MoveFileNoReplace(source, tmpfs.File("a.jpg")); }), 0);
    EXPECT_EQ(Attribute(tmpfs.File("a.jpg"), "user.xdg.tags"), "red");
    // The read-only mode is still applied once the tag has been copied.
    EXPECT_EQ(StatOf(tmpfs.File("a.jpg")).st_mode & 07777, 0444u);
    EXPECT_FALSE(fs::exists(source));
}

TEST_F(MoveNoReplace, RelativePathsAreRefusedWhateverTheWorkingFolder)
{
    // With the working folder set to dir, a relative "a" would find the real file, so the EINVAL
    // results come from the form of the path.
    const test::WorkingFolder here(dir.Path());
    const std::string full = dir.File("a");
    // The cases cover both paths relative, only the target relative, and only the source relative.
    const std::pair<std::string, std::string> cases[] = {{"a", "c"}, {full, "c"}, {"a", dir.File("c")}};
    for (const auto& [from, to] : cases) {
        EXPECT_EQ(RenameNoReplace(from, to), EINVAL) << from << " -> " << to;
        EXPECT_EQ(CopyFileNoReplace(from, to), EINVAL) << from << " -> " << to;
        EXPECT_EQ(MoveFileNoReplace(from, to), EINVAL) << from << " -> " << to;
        EXPECT_EQ(MoveFileByCopy(from, to), EINVAL) << from << " -> " << to;
    }
    // No case moved, copied or created anything.
    EXPECT_EQ(test::ReadFileBytes(full), (Bytes{'a', 'a'}));
    EXPECT_FALSE(fs::exists(dir.File("c")));
}

} // namespace
} // namespace lumeno
