/*
 * Writes the bytes to the path, makes a pipe beside it with .pipe appended, and starts a thread
 * that swaps the two names until the destructor stops it. Waits marks when each read starts. The
 * swapper releases any read that has lasted past the limit, which sets released_ and ends Waits.
 */
#include "support/swapped_fifo.h"

#include "support/test_env.h"

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace lumeno::test {

SwappedFifo::SwappedFifo(std::string path, const std::vector<unsigned char>& bytes,
                         std::chrono::milliseconds limit)
    : path_(std::move(path)), other_(path_ + ".pipe"), limit_(limit)
{
    WriteFileBytes(path_, bytes);
    if (::mkfifo(other_.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the pipe " + other_);
    // The thread starts last, once the names and the limit are set.
    swapper_ = std::thread([this] { Swap(); });
}

SwappedFifo::~SwappedFifo()
{
    stopping_ = true;
    // The thread is joined before the names are removed, so no exchange runs after the unlink.
    swapper_.join();
    ::unlink(other_.c_str());
    ::unlink(path_.c_str());
}

bool SwappedFifo::Waits(const std::function<void()>& read, std::chrono::milliseconds budget)
{
    const auto end = std::chrono::steady_clock::now() + budget;
    while (!released_ && std::chrono::steady_clock::now() < end) {
        readSince_ = std::chrono::steady_clock::now().time_since_epoch().count();
        try {
            read();
        } catch (...) {
            // Turning the pipe away is what a sound reader does.
        }
        readSince_ = 0;
    }
    return released_;
}

void SwappedFifo::Swap()
{
    while (!stopping_) {
        const auto since = readSince_.load();
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        // 0 means no read in progress; otherwise the tick difference is compared with the limit.
        // The exchange is atomic, so both names always exist, one as the file and one as the pipe.
        if (since != 0 && std::chrono::steady_clock::duration(now - since) > limit_)
            Release();
        else
            ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, other_.c_str(), RENAME_EXCHANGE);
    }
}

void SwappedFifo::Release()
{
    // A non-blocking open for writing succeeds only while a reader waits;
    // the regular file is never opened.
    for (const std::string& name : {path_, other_}) {
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))
            continue;
        const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            released_ = true;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace lumeno::test
