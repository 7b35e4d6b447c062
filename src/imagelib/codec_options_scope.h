#pragma once
// The codec options a read or write on a thread uses. Windows change the
// library's settings on the main thread whenever they like, so a job that
// runs elsewhere takes the options of its start along and installs them on
// its thread for its run: what another window sets meanwhile neither steers
// its files nor races its reads.

#include "imagelib/pg_globals.h"

#include <utility>

namespace lumeno {

class TCodecOptionsScope {
public:
    // Installs Options on this thread until the scope ends.
    explicit TCodecOptionsScope(const TCodecOptions& Options);
    ~TCodecOptionsScope();
    TCodecOptionsScope(const TCodecOptionsScope&) = delete;
    TCodecOptionsScope& operator=(const TCodecOptionsScope&) = delete;

private:
    const TCodecOptions options_;
    const TCodecOptions* outer_;
};

// The innermost scope's options on this thread, else the library's settings.
TCodecOptions CodecOptionsInForce();

// Job, made to run under Options on whatever thread calls it. Take Options
// on the main thread when the job is started.
template <class TJob> auto WithCodecOptions(const TCodecOptions& Options, TJob Job)
{
    return [Options, Job = std::move(Job)](auto&&... Args) mutable -> decltype(auto) {
        const TCodecOptionsScope scope(Options);
        return Job(std::forward<decltype(Args)>(Args)...);
    };
}

} // namespace lumeno
