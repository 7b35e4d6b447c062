/*
 * Keeps the one installed host in a file-local pointer; setting it again replaces it.
 */
#include "app/common/main_list_host.h"

namespace lumeno {

namespace {
TMainListHost* host = nullptr;
}

TMainListHost* MainListHost() { return host; }
void SetMainListHost(TMainListHost* Host) { host = Host; }

} // namespace lumeno
