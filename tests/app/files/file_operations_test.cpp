/*
 * Checks the file helpers on disk: joining and splitting paths, renaming inside a folder, making
 * and removing folders, attribute words, numbered renames, moving, copying and deleting. Each test
 * builds its own files in a test::TempDir, calls a helper, then reads the disk back to show both
 * what changed and what a refused call left as it was. Refusals show as a false return, as an
 * "ERROR * " prefix in rename results, or as a message string from TransferFile, where nullopt
 * means success. One test runs a move in a traced child process and holds it at its first write
 * system call, so the source can be changed while its copy is under way.
 */
#include "app/common/file_operations.h"
#include "app/files/file_transfer.h"
#include "app/files/inc_rename.h"
#include "controls/shell/file_utils.h"
#include "platform/path_text.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumeno {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

TEST(FilePaths, JoinSplitAndPlainNames)
{
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/", "b"), "/b");
    EXPECT_EQ(FolderOf("/a/b.jpg"), "/a");
    EXPECT_EQ(FolderOf("/b.jpg"), "/");
    EXPECT_EQ(NameOf("/a/b.jpg"), "b.jpg");
    EXPECT_TRUE(IsPlainName("x.jpg"));
    EXPECT_TRUE(IsPlainName(".hidden"));
    // The empty name, the two dot entries and any name holding a slash are not single entries of
    // one folder, so each must be refused.
    for (const char* bad : {"", ".", "..", "a/b", "/x"})
        EXPECT_FALSE(IsPlainName(bad)) << bad;
}

TEST(FileRename, RenamesAndRefusesClashesAndSlashes)
{
    test::TempDir dir;
    test::WriteFileBytes(dir.File("a.jpg"), {'a'});
    test::WriteFileBytes(dir.File("b.jpg"), {'b'});
    fs::create_directory(dir.File("sub"));
    const std::string folder = dir.Path().string();

    // b.jpg already exists, so the rename fails and both files keep their bytes: RenameInFolder
    // does not overwrite.
    EXPECT_FALSE(RenameInFolder(folder, "a.jpg", "b.jpg"));
    EXPECT_EQ(test::ReadFileBytes(dir.File("a.jpg")), Bytes{'a'});
    EXPECT_EQ(test::ReadFileBytes(dir.File("b.jpg")), Bytes{'b'});
    // A new name with a slash is refused even though sub exists, and so is an empty one; a.jpg
    // stays where it was.
    EXPECT_FALSE(RenameInFolder(folder, "a.jpg", "sub/a.jpg"));
    EXPECT_FALSE(RenameInFolder(folder, "a.jpg", ""));
    EXPECT_TRUE(fs::exists(dir.File("a.jpg")));

    // Keeping the name is no clash.
    EXPECT_TRUE(RenameInFolder(folder, "a.jpg", "a.jpg"));
    // The rename carries the content along, so c.jpg now holds a's byte.
    EXPECT_TRUE(RenameInFolder(folder, "a.jpg", "c.jpg"));
    EXPECT_EQ(test::ReadFileBytes(dir.File("c.jpg")), Bytes{'a'});
    EXPECT_FALSE(fs::exists(dir.File("a.jpg")));
}

TEST(FileFolders, CreateAndRemoveOnlyEmpty)
{
    test::TempDir dir;
    const std::string folder = dir.Path().string();
    EXPECT_TRUE(CreateFolderIn(folder, "New"));
    EXPECT_TRUE(fs::is_directory(dir.File("New")));
    // Making a folder that exists fails, as do a name with a slash and a parent folder that is
    // missing.
    EXPECT_FALSE(CreateFolderIn(folder, "New"));
    EXPECT_FALSE(CreateFolderIn(folder, "x/y"));
    EXPECT_FALSE(CreateFolderIn(folder + "/missing", "z"));

    test::WriteFileBytes(dir.File("New/keep.jpg"), {'k'});
    // A folder with a file in it is not removed and the file survives; removal succeeds only once
    // the file is gone.
    EXPECT_FALSE(RemoveEmptyFolder(dir.File("New")));
    EXPECT_TRUE(fs::exists(dir.File("New/keep.jpg")));
    fs::remove(dir.File("New/keep.jpg"));
    EXPECT_TRUE(RemoveEmptyFolder(dir.File("New")));
    EXPECT_FALSE(fs::exists(dir.File("New")));
}

TEST(FileAttributes, ChoiceChangesExactlyItsBits)
{
    // The choice has no field for faDirectory, so that bit must pass through ApplyAttrChoice
    // unchanged in every case below.
    const int word = faReadOnly | faArchive | faDirectory;
    const TAttrChoice choice = AttrChoiceOf(word);
    EXPECT_TRUE(choice.ReadOnly);
    EXPECT_TRUE(choice.Archive);
    EXPECT_FALSE(choice.System);
    EXPECT_FALSE(choice.Hidden);
    TAttrChoice cleared = choice;
    cleared.ReadOnly = false;
    // Clearing ReadOnly removes only faReadOnly: faReadOnly|faArchive|faDirectory becomes
    // faArchive|faDirectory.
    EXPECT_EQ(ApplyAttrChoice(word, cleared), faArchive | faDirectory);
    TAttrChoice system = choice;
    system.System = true;
    EXPECT_EQ(ApplyAttrChoice(word, system), word | faSysFile);
    // An unchanged choice gives back the same word.
    EXPECT_EQ(ApplyAttrChoice(word, choice), word);
}

TEST(FileAttributes, ReadOnlyRoundTripOnDisk)
{
    test::TempDir dir;
    const std::string file = dir.File("a.jpg");
    test::WriteFileBytes(file, {'a'});
    const int before = FileGetAttr(file);
    TAttrChoice choice = AttrChoiceOf(before);
    choice.ReadOnly = true;
    ASSERT_TRUE(FileSetAttr(file, ApplyAttrChoice(before, choice)));
    EXPECT_TRUE(FileGetAttr(file) & faReadOnly);
    // On disk, read-only shows as the owner write permission being off: the permissions differ
    // from themselves with owner_write added.
    EXPECT_FALSE(fs::status(file).permissions() == (fs::status(file).permissions() | fs::perms::owner_write));
    choice.ReadOnly = false;
    ASSERT_TRUE(FileSetAttr(file, ApplyAttrChoice(FileGetAttr(file), choice)));
    // Clearing it again gives back exactly the word read at the start.
    EXPECT_EQ(FileGetAttr(file), before);

    // Archive and system live in an extended attribute, where there is one.
    choice.Archive = true;
    choice.System = true;
    // FileSetAttr can fail where the file system has no extended attributes, so the checks run
    // only when it succeeds; ReadOnly was cleared above and must stay off.
    if (FileSetAttr(file, ApplyAttrChoice(before, choice))) {
        EXPECT_EQ(FileGetAttr(file) & (faArchive | faSysFile), faArchive | faSysFile);
        EXPECT_FALSE(FileGetAttr(file) & faReadOnly);
    }
}

TEST(IncRename, NumbersKeepTheTypedWidth)
{
    // The width only sets a minimum for zero padding: 7 at width 3 is 007, while 10 at width 1 and
    // 1000 at width 4 keep all their digits.
    EXPECT_EQ(IncRenameNumber(7, 3), "007");
    EXPECT_EQ(IncRenameNumber(7, 1), "7");
    EXPECT_EQ(IncRenameNumber(10, 1), "10");
    EXPECT_EQ(IncRenameNumber(1000, 4), "1000");
    // The target keeps the folder and the extension, with name, underscore and number in between;
    // a file with no extension, or whose only dot starts the name, gets no extension.
    EXPECT_EQ(IncRenameTarget("/p/a.jpeg", "Trip", 8, 3), "/p/Trip_008.jpeg");
    EXPECT_EQ(IncRenameTarget("/p/noext", "Trip", 8, 3), "/p/Trip_008");
    EXPECT_EQ(IncRenameTarget("/p/.hidden", "T", 1, 1), "/p/T_1");
}

class IncRenameRun : public ::testing::Test {
protected:
    // Each file holds the first letter of its name as its one byte, so a test can tell after
    // renaming which file ended up where.
    void SetUp() override
    {
        for (const char* name : {"x.jpg", "y.png", "z.gif"}) {
            test::WriteFileBytes(dir.File(name), {static_cast<unsigned char>(name[0])});
            entries.push_back(dir.File(name));
        }
    }
    test::TempDir dir;
    std::vector<std::string> entries;
};

TEST_F(IncRenameRun, SuffixesFollowTheStartText)
{
    // The start text "007" gives both the first number and the width three, and each entry takes
    // the next number in list order.
    EXPECT_EQ(RunIncRename(entries, "N", "007"),
              (std::vector<std::string>{dir.File("N_007.jpg"), dir.File("N_008.png"), dir.File("N_009.gif")}));
    EXPECT_EQ(test::ReadFileBytes(dir.File("N_008.png")), Bytes{'y'});
    auto renamed = RunIncRename({dir.File("N_007.jpg"), dir.File("N_008.png"), dir.File("N_009.gif")}, "M", "7");
    EXPECT_EQ(renamed, (std::vector<std::string>{dir.File("M_7.jpg"), dir.File("M_8.png"), dir.File("M_9.gif")}));
    // Renaming files to the names they already have returns the list unchanged.
    EXPECT_EQ(RunIncRename(renamed, "M", "7"), renamed);
    // Width comes from the typed text, but a number that outgrows it keeps all its digits: 998,
    // 999 and 1000 at width four become 0998, 0999 and 1000.
    renamed = RunIncRename(renamed, "K", "0998");
    EXPECT_EQ(renamed, (std::vector<std::string>{dir.File("K_0998.jpg"), dir.File("K_0999.png"), dir.File("K_1000.gif")}));
}

TEST_F(IncRenameRun, ClashIsMarkedAndCountingGoesOn)
{
    // N_2.png stands in the way of the second entry.
    test::WriteFileBytes(dir.File("N_2.png"), {'!'});
    const auto result = RunIncRename(entries, "N", "1");
    // The clashing entry is reported as "ERROR * " plus its old path and is left alone, yet its
    // number 2 is used up, so the third entry becomes N_3.
    EXPECT_EQ(result, (std::vector<std::string>{dir.File("N_1.jpg"), "ERROR * " + dir.File("y.png"),
                                                dir.File("N_3.gif")}));
    EXPECT_EQ(test::ReadFileBytes(dir.File("N_2.png")), Bytes{'!'});
    EXPECT_EQ(test::ReadFileBytes(dir.File("y.png")), Bytes{'y'});
    // A new name that holds a slash is refused in the same way.
    const auto slashed = RunIncRename({dir.File("y.png")}, "../N", "1");
    EXPECT_EQ(slashed, (std::vector<std::string>{"ERROR * " + dir.File("y.png")}));
}

TEST(FileTransfer, ChecksBeforeMovingOrCopying)
{
    test::TempDir from, to;
    test::WriteFileBytes(from.File("a.jpg"), {'a'});
    test::WriteFileBytes(from.File("empty.jpg"), {});
    test::WriteFileBytes(to.File("a.jpg"), {'t'});
    test::WriteFileBytes(from.File("b.jpg"), {'b'});

    // Each refusal comes before any byte moves: an existing target, an empty source, a missing
    // source (reported as size zero) and a missing target folder, whose message carries the system
    // error text.
    EXPECT_EQ(TransferFile(from.File("a.jpg"), to.File("a.jpg"), TTransferMode::Move, "a.jpg"),
              "file " + to.File("a.jpg") + " already exists. Select another directory before moving");
    EXPECT_EQ(test::ReadFileBytes(from.File("a.jpg")), Bytes{'a'});
    EXPECT_EQ(test::ReadFileBytes(to.File("a.jpg")), Bytes{'t'});
    EXPECT_EQ(TransferFile(from.File("empty.jpg"), to.File("empty.jpg"), TTransferMode::Move, "empty.jpg"),
              from.File("empty.jpg") + " has a size of zero. This may be because it is not yet closed.");
    EXPECT_EQ(TransferFile(from.File("gone.jpg"), to.File("gone.jpg"), TTransferMode::Move, "gone.jpg"),
              from.File("gone.jpg") + " has a size of zero. This may be because it is not yet closed.");
    EXPECT_EQ(TransferFile(from.File("b.jpg"), to.File("no/b.jpg"), TTransferMode::Move, "b.jpg"),
              "error moving file b.jpg: No such file or directory");
    EXPECT_TRUE(fs::exists(from.File("b.jpg")));

    // A copy keeps the source; a move removes it, and the target holds its bytes.
    EXPECT_EQ(TransferFile(from.File("b.jpg"), to.File("b.jpg"), TTransferMode::Copy, "b.jpg"), std::nullopt);
    EXPECT_TRUE(fs::exists(from.File("b.jpg")));
    EXPECT_EQ(TransferFile(from.File("b.jpg"), to.File("c.jpg"), TTransferMode::Move, "b.jpg"), std::nullopt);
    EXPECT_FALSE(fs::exists(from.File("b.jpg")));
    EXPECT_EQ(test::ReadFileBytes(to.File("c.jpg")), Bytes{'b'});
}

// Steps the traced Child, stopped at its start, from system call to system
// call until it enters a write; false when it ends first or cannot be traced.
bool RunToFirstWrite(pid_t Child)
{
    int status = 0;
    // The child stops itself after PTRACE_TRACEME, so the first wait must see a stop before
    // options can be set; TRACESYSGOOD marks syscall stops with bit 0x80, and EXITKILL kills the
    // child if this process ends while tracing it.
    if (::waitpid(Child, &status, 0) != Child || !WIFSTOPPED(status) ||
        ::ptrace(PTRACE_SETOPTIONS, Child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0)
        return false;
    for (;;) {
        // PTRACE_SYSCALL lets the child run to its next system call entry or exit; any other
        // outcome, such as the child having exited, ends the search with false.
        if (::ptrace(PTRACE_SYSCALL, Child, nullptr, nullptr) != 0 || ::waitpid(Child, &status, 0) != Child ||
            !WIFSTOPPED(status))
            return false;
        __ptrace_syscall_info info{};
        // Only syscall stops, told apart by SIGTRAP|0x80, are queried, and only an entry into
        // write counts, so the child is held before the write runs.
        if (WSTOPSIG(status) == (SIGTRAP | 0x80) &&
            ::ptrace(PTRACE_GET_SYSCALL_INFO, Child, sizeof info, &info) > 0 &&
            info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_write)
            return true;
    }
}

// Runs Transfer in a child process traced from here and calls AtFirstWrite
// while the child stands at its first write: a copy has read its first chunk
// and no more. What Transfer said; nothing when the child cannot be traced.
std::optional<std::string> StoppedAtFirstWrite(const std::function<std::string()>& Transfer,
                                               const std::function<void()>& AtFirstWrite)
{
    // The child sends Transfer's message back through this pipe.
    int said[2];
    if (::pipe2(said, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(said[0]);
        // The child asks to be traced and then stops itself, so the parent can set options before
        // Transfer runs; exit code 2 marks a failure here.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || ::raise(SIGSTOP) != 0)
            ::_exit(2);
        // Exit code 3 marks a message that could not be written whole.
        const std::string message = Transfer();
        ::_exit(::write(said[1], message.data(), message.size()) == ssize_t(message.size()) ? 0 : 3);
    }
    ::close(said[1]);
    // child > 0 also rules out a failed fork.
    const bool reached = child > 0 && RunToFirstWrite(child);
    // AtFirstWrite runs while the child is frozen, and detaching lets it go on untraced; a child
    // that was not reached is killed so its end of the pipe closes.
    if (reached) {
        AtFirstWrite();
        ::ptrace(PTRACE_DETACH, child, nullptr, nullptr);
    } else if (child > 0) {
        ::kill(child, SIGKILL);
    }
    // Reads until end of file, which comes only once the child's write end closes; the parent
    // closed its own copy above so this read can end.
    std::string message;
    char chunk[512];
    for (ssize_t got; (got = ::read(said[0], chunk, sizeof chunk)) > 0;)
        message.append(chunk, std::size_t(got));
    ::close(said[0]);
    int status = 0;
    // Any failure, including a child that did not exit with 0, gives nullopt, which the test takes
    // as no tracing available.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !reached || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    return message;
}

// A camera still writing a file while the mover copies it to another file
// system: the move once said only "error moving file". A source rewritten
// in place stays beside its copy; one that grew keeps all it holds, and no
// copy of part of it is left.
TEST(FileTransfer, AMoveWhoseSourceChangesDuringTheCopySaysSoAndKeepsIt)
{
    // The target folder must be on another file system, so the move has to copy the bytes.
    if (!fs::is_directory("/dev/shm"))
        GTEST_SKIP() << "no tmpfs to move to";
    const test::TempDir other("/dev/shm"), from;
    struct stat there {};
    struct stat here {};
    ASSERT_EQ(::stat(other.Path().c_str(), &there), 0);
    ASSERT_EQ(::stat(from.Path().c_str(), &here), 0);
    if (there.st_dev == here.st_dev)
        GTEST_SKIP() << "tmpfs shares the test folder's file system";
    const std::string source = from.File("cam.jpg");
    const std::string target = other.File("cam.jpg");
    // Several chunks of the copy.
    const std::size_t size = 4u << 20;
    // Each row is a change made at the first write of the copy, with the message expected and the
    // source size afterwards.
    const struct {
        const char* Change;
        int Flags;        // of the open that changes the source
        std::size_t Size; // of the source afterwards
        std::string Said;
    } rows[] = {
        {"a new first byte: the size stays, the time moves on", O_WRONLY, size,
         "error moving file cam.jpg: it changed while it was copied, so both " + source + " and its copy " +
             target + " were kept"},
        {"a byte appended", O_WRONLY | O_APPEND, size + 1,
         "error moving file cam.jpg: it changed while it was copied, so it stays in its folder and no copy "
         "was made"},
    };
    for (const auto& row : rows) {
        fs::remove(target);
        test::WriteFileBytes(source, Bytes(size, 'x'));
        // With the source's time set an hour back, the write made during the copy moves the time
        // visibly on.
        fs::last_write_time(source, fs::file_time_type::clock::now() - std::chrono::hours(1));
        const std::optional<std::string> problem = StoppedAtFirstWrite(
            [&] { return TransferFile(source, target, TTransferMode::Move, "cam.jpg").value_or("moved"); },
            [&] {
                // On Linux, pwrite on a file opened with O_APPEND appends whatever the offset,
                // which is why that row expects size + 1.
                const int fd = ::open(source.c_str(), row.Flags | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                EXPECT_EQ(::pwrite(fd, "y", 1, 0), 1);
                ::close(fd);
            });
        // A skip here ends the whole test, later rows included.
        if (!problem)
            GTEST_SKIP() << "no tracing of a child process here";
        EXPECT_EQ(problem, row.Said) << row.Change;
        ASSERT_TRUE(fs::exists(source)) << row.Change;
        EXPECT_EQ(fs::file_size(source), row.Size) << row.Change;
        // A copy is kept only when the size stayed the same, and it then holds the original bytes:
        // full size, first byte x.
        EXPECT_EQ(fs::exists(target), row.Size == size) << row.Change;
        if (fs::exists(target)) {
            EXPECT_EQ(fs::file_size(target), size);
            EXPECT_EQ(std::ifstream(target).get(), 'x');
        }
    }
}

TEST(FileRelativePaths, EveryChangeRefusesAPathWithoutItsFolder)
{
    test::TempDir dir;
    test::WriteFileBytes(dir.File("a.jpg"), {'a'});
    test::WriteFileBytes(dir.File("b.jpg"), {'b'});
    fs::create_directory(dir.File("Empty"));
    // The working folder is the temp folder, so a bare name would resolve there if a helper took
    // it; every call below must refuse instead.
    const test::WorkingFolder here(dir.Path());

    EXPECT_FALSE(RenameInFolder("", "a.jpg", "c.jpg"));
    EXPECT_FALSE(CreateFolderIn("", "New"));
    EXPECT_FALSE(RemoveEmptyFolder("Empty"));
    EXPECT_FALSE(RemoveFile("a.jpg"));
    EXPECT_EQ(RunIncRename({"b.jpg"}, "N", "1"), (std::vector<std::string>{"ERROR * b.jpg"}));
    // A relative target is refused with the system's invalid-argument text, for a copy as for a
    // move, in the same "moving" wording.
    EXPECT_EQ(TransferFile(dir.File("a.jpg"), "c.jpg", TTransferMode::Move, "a.jpg"),
              "error moving file a.jpg: Invalid argument");
    EXPECT_EQ(TransferFile(dir.File("a.jpg"), "c.jpg", TTransferMode::Copy, "a.jpg"),
              "error moving file a.jpg: Invalid argument");

    EXPECT_EQ(test::ReadFileBytes(dir.File("a.jpg")), Bytes{'a'});
    EXPECT_EQ(test::ReadFileBytes(dir.File("b.jpg")), Bytes{'b'});
    EXPECT_TRUE(fs::is_directory(dir.File("Empty")));
    // Nothing was made under the relative names in the working folder.
    for (const char* made : {"c.jpg", "New", "N_1.jpg"})
        EXPECT_FALSE(fs::exists(dir.File(made))) << made;
}

TEST(FileRemove, DeletesFilesForGoodButNeverFolders)
{
    test::TempDir dir;
    test::WriteFileBytes(dir.File("a.jpg"), {'a'});
    fs::create_directory(dir.File("Empty"));
    EXPECT_TRUE(RemoveFile(dir.File("a.jpg")));
    EXPECT_FALSE(fs::exists(dir.File("a.jpg")));
    // Removing a file that is already gone fails, and RemoveFile leaves a folder in place even
    // when it is empty.
    EXPECT_FALSE(RemoveFile(dir.File("a.jpg")));
    EXPECT_FALSE(RemoveFile(dir.File("Empty")));
    EXPECT_TRUE(fs::is_directory(dir.File("Empty")));
}

} // namespace
} // namespace lumeno
