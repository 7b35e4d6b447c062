/*
 * Keeps a per-thread chain of codec options: each scope copies its options, points this thread at
 * them, and restores the previous scope's options when it ends.
 */
#include "imagelib/codec_options_scope.h"

namespace lumeno {

namespace {

// Per thread, so scopes on different threads never see each other's options.
thread_local const TCodecOptions* Installed = nullptr;

} // namespace

TCodecOptionsScope::TCodecOptionsScope(const TCodecOptions& Options) : options_(Options), outer_(Installed)
{
    Installed = &options_;
}

TCodecOptionsScope::~TCodecOptionsScope()
{
    Installed = outer_;
}

TCodecOptions CodecOptionsInForce()
{
    return Installed ? *Installed : CodecOptions();
}

} // namespace lumeno
