#pragma once
// Holds off the signals that ask a process to stop (SIGTERM, SIGHUP, SIGINT)
// in the calling thread while a file is between two whole states, so even a
// program without handlers for them never leaves a file torn; one that
// arrives meanwhile is taken when the block ends.

#include <csignal>
#include <pthread.h>

namespace lumeno {

class TStopSignalsBlocked {
public:
    TStopSignalsBlocked()
    {
        sigset_t stops;
        sigemptyset(&stops);
        for (const int signal : {SIGTERM, SIGHUP, SIGINT})
            sigaddset(&stops, signal);
        pthread_sigmask(SIG_BLOCK, &stops, &old_);
    }
    ~TStopSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    TStopSignalsBlocked(const TStopSignalsBlocked&) = delete;
    TStopSignalsBlocked& operator=(const TStopSignalsBlocked&) = delete;

private:
    sigset_t old_;
};

} // namespace lumeno
