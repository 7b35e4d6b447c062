#pragma once
// A file whose name keeps trading places with a named pipe, for checks that
// code reads the very file it judged: a reader that looks at the name and
// then opens the name again sooner or later opens the pipe and waits there
// for a writer. Should a read wait past the time limit, the pipe gets a
// writer that closes at once, so the reader goes on with an empty file, and
// Waits() says so: a regression fails the test rather than hanging it.

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace lumeno::test {

class SwappedFifo {
public:
    SwappedFifo(std::string path, const std::vector<unsigned char>& bytes,
                std::chrono::milliseconds limit = std::chrono::seconds(2));
    ~SwappedFifo();
    SwappedFifo(const SwappedFifo&) = delete;
    SwappedFifo& operator=(const SwappedFifo&) = delete;

    const std::string& Path() const { return path_; }
    // Runs read again and again for the budget (on this thread; what it
    // throws is ignored) while the names trade places; true as soon as one
    // read waited on the pipe.
    bool Waits(const std::function<void()>& read, std::chrono::milliseconds budget = std::chrono::seconds(1));

private:
    void Swap();
    void Release();

    std::string path_;
    std::string other_;
    std::chrono::milliseconds limit_;
    std::atomic<bool> stopping_ = false;
    // When the read in progress began (steady clock ticks); 0 between reads.
    std::atomic<std::chrono::steady_clock::rep> readSince_ = 0;
    std::atomic<bool> released_ = false;
    std::thread swapper_;
};

} // namespace lumeno::test
