#include "platform/stream.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lumeno {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

// A large file's bytes, read at once; empty when there is none.
Bytes Contents(const fs::path& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error)
        return {};
    Bytes bytes(size);
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes));
    return bytes;
}

struct TInterruption {
    int Signal;
    // A hard-linked file is rewritten in place; a new one or a file of its
    // own is saved by a rename.
    bool HardLinked;
    bool Exists;
};

// Starts a child process that saves content over name, signalling on the
// pipe just before the save commits; returns its pid.
pid_t StartSave(const std::string& name, const Bytes& content, int ready)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        std::signal(signal, SIG_DFL);
    try {
        TSafeFileStream out(name);
        out.WriteBuffer(content.data(), static_cast<std::int64_t>(content.size()));
        if (::write(ready, "c", 1) != 1)
            ::_exit(2);
        out.Commit();
    } catch (...) {
        ::_exit(1);
    }
    ::_exit(0);
}

// Runs a save and stops it by the signal after the delay from its commit;
// a negative delay lets it finish. Returns the time its commit took.
Clock::duration InterruptSave(const std::string& name, const Bytes& content, int signal, Clock::duration delay)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {};
    const pid_t child = StartSave(name, content, pipe[1]);
    ::close(pipe[1]);
    char ready = 0;
    const bool committing = ::read(pipe[0], &ready, 1) == 1;
    ::close(pipe[0]);
    const Clock::time_point start = Clock::now();
    if (committing && delay >= Clock::duration::zero()) {
        std::this_thread::sleep_for(delay);
        ::kill(child, signal);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return Clock::now() - start;
}

// A save stopped at any moment of its commit once left a file part new,
// part old (its old bytes only in a file without a name), or a full-size
// temporary file beside it. Now the file is all old or all new, and only a
// SIGKILL in the middle of a rewrite in place may leave the old bytes
// beside it, under a name, whole.
TEST(InPlaceWrite, AnInterruptedSaveLeavesTheFileWholeAndNothingBeside)
{
    test::TempDir dir;
    const std::string name = dir.File("photo.bmp");
    const std::string link = dir.File("link.bmp");
    const Bytes oldBytes(8u << 20, 'o');
    const Bytes newBytes((8u << 20) + 4096, 'n');
    const TInterruption rows[] = {
        {SIGTERM, true, true}, {SIGHUP, true, true},  {SIGINT, true, true},   {SIGKILL, true, true},
        {SIGTERM, false, false}, {SIGKILL, false, false}, {SIGTERM, false, true},
    };
    std::mt19937 random(std::random_device {}());
    for (const TInterruption& row : rows) {
        const auto reset = [&] {
            fs::remove_all(dir.Path());
            fs::create_directory(dir.Path());
            if (row.Exists)
                test::WriteFileBytes(name, oldBytes);
            if (row.HardLinked)
                fs::create_hard_link(name, link);
        };
        reset();
        const auto commitTime = InterruptSave(name, newBytes, row.Signal, Clock::duration(-1));
        ASSERT_EQ(Contents(name), newBytes);
        std::uniform_int_distribution<Clock::rep> moment(0, commitTime.count());
        for (int attempt = 0; attempt < 4; ++attempt) {
            reset();
            const Clock::duration delay(moment(random));
            InterruptSave(name, newBytes, row.Signal, delay);
            const std::string what = "signal " + std::to_string(row.Signal) + (row.HardLinked ? " in place" : "") +
                                     " after " + std::to_string(delay.count()) + " of " +
                                     std::to_string(commitTime.count());
            const Bytes now = Contents(name);
            const bool whole = now == newBytes || (row.Exists ? now == oldBytes : !fs::exists(name));
            std::vector<Bytes> beside;
            for (const auto& entry : fs::directory_iterator(dir.Path()))
                if (entry.path() != name && entry.path() != link)
                    beside.push_back(Contents(entry.path()));
            const bool oldKept = row.Signal == SIGKILL && row.HardLinked && beside.size() == 1 && beside[0] == oldBytes;
            EXPECT_TRUE(whole || oldKept) << what << ": " << now.size() << " bytes";
            EXPECT_TRUE(beside.empty() || oldKept) << what << ": " << beside.size() << " beside";
            if (row.HardLinked) {
                EXPECT_EQ(fs::hard_link_count(name), 2u) << what;
            }
        }
    }
}

} // namespace
} // namespace lumeno
