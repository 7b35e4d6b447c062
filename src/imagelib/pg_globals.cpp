#include "imagelib/pg_globals.h"

#include <algorithm>
#include <mutex>

namespace lumeno {

namespace {

// Readers on workers copy the settings while a window may be storing them.
std::mutex SettingsLock;
TCodecOptions Settings;

} // namespace

std::array<std::int32_t, ClampTableMax - ClampTableMin + 1> ClampTable{};

TCodecOptions CodecOptions()
{
    const std::lock_guard lock(SettingsLock);
    return Settings;
}

void SetCodecOptions(const TCodecOptions& Options)
{
    const std::lock_guard lock(SettingsLock);
    Settings = Options;
}

void SetDefaultCodecOptions()
{
    SetCodecOptions(TCodecOptions{});
}

void InitClampTable()
{
    for (int i = ClampTableMin; i <= ClampTableMax; ++i)
        ClampTable[static_cast<std::size_t>(i - ClampTableMin)] = std::clamp(i, 0, 255);
}

} // namespace lumeno
