#pragma once
// Library-wide settings: the gamma defaults and the codec options. They are
// set to their defaults by PGStartup and changed by windows on the main
// thread. The codecs read them through CodecOptionsInForce
// (codec_options_scope.h), so that a job running elsewhere keeps the options
// of its start.

#include "platform/numeric.h"

#include <array>
#include <cstdint>

namespace lumeno {

// A resolution as numerator and denominator.
struct TTIFFResolution {
    int Numerator = 300;
    int Denominator = 1;
};

// Every setting as one value, with its default.
struct TCodecOptions {
    // Gamma assumed for images and the target of the load-time correction.
    Extended DefaultGamma = 1.8L;
    // Correct loaded images whose gamma differs from DefaultGamma by over 5 %.
    bool GammaCorrectOnLoad = true;
    // 16-bit BMP channels are stretched so that full intensity reads as 255.
    bool BMPExpand16Bit = true;
    std::uint8_t JPEGReadDCTMethod = 0;
    std::uint8_t JPEGWriteDCTMethod = 2;
    std::uint8_t JPEGQuality = 80;
    bool JPEGProgressive = false;
    bool PNGUseFileBackground = true;
    bool PNGWriteGamma = true;
    bool PxMBinary = false;
    int TIFFMaxDirectories = 1000;
    bool TIFFCountDirectories = false;
    int TIFFCompression = 1;
    bool TIFFWriteCMYK = false;
    bool TIFFWhiteIsZero = false;
    std::uint8_t TIFFByteOrder = 0;
    std::uint8_t TIFFResolutionUnit = 1;
    TTIFFResolution TIFFXResolution;
    TTIFFResolution TIFFYResolution;
};

// The library's settings as they stand. Windows change them on the main
// thread; a read on any thread gets them whole.
TCodecOptions CodecOptions();
void SetCodecOptions(const TCodecOptions& Options);
// Applies Change to the settings.
template <class TChange> void ChangeCodecOptions(TChange Change)
{
    TCodecOptions options = CodecOptions();
    Change(options);
    SetCodecOptions(options);
}
// Sets every setting to its default.
void SetDefaultCodecOptions();

// Clamp of -510..510 to 0..255, for sums of a channel and a diffused error
// or a filter offset.
constexpr int ClampTableMin = -510;
constexpr int ClampTableMax = 510;
extern std::array<std::int32_t, ClampTableMax - ClampTableMin + 1> ClampTable;
void InitClampTable();
inline std::int32_t ClampByTable(int i) { return ClampTable[static_cast<std::size_t>(i - ClampTableMin)]; }

} // namespace lumeno
