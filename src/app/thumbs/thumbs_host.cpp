/*
 * Holds the one installed thumbnail host in a file-local pointer that ThumbsHost returns.
 */
#include "app/thumbs/thumbs_host.h"

namespace lumeno {

namespace {
TThumbsHost* host = nullptr;
}

TThumbsHost* ThumbsHost() { return host; }
void SetThumbsHost(TThumbsHost* Host) { host = Host; }

} // namespace lumeno
