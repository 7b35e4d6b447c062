#include "imagelib/pg_globals.h"

#include <algorithm>

namespace lumeno {

namespace {

TCodecOptions Settings;

} // namespace

Extended& DefaultGamma = Settings.DefaultGamma;
bool& GammaCorrectOnLoad = Settings.GammaCorrectOnLoad;
bool& BMPExpand16Bit = Settings.BMPExpand16Bit;
std::uint8_t& JPEGReadDCTMethod = Settings.JPEGReadDCTMethod;
std::uint8_t& JPEGWriteDCTMethod = Settings.JPEGWriteDCTMethod;
std::uint8_t& JPEGQuality = Settings.JPEGQuality;
bool& JPEGProgressive = Settings.JPEGProgressive;
bool& PNGUseFileBackground = Settings.PNGUseFileBackground;
bool& PNGWriteGamma = Settings.PNGWriteGamma;
bool& PxMBinary = Settings.PxMBinary;
int& TIFFMaxDirectories = Settings.TIFFMaxDirectories;
bool& TIFFCountDirectories = Settings.TIFFCountDirectories;
int& TIFFCompression = Settings.TIFFCompression;
bool& TIFFWriteCMYK = Settings.TIFFWriteCMYK;
bool& TIFFWhiteIsZero = Settings.TIFFWhiteIsZero;
std::uint8_t& TIFFByteOrder = Settings.TIFFByteOrder;
std::uint8_t& TIFFResolutionUnit = Settings.TIFFResolutionUnit;
TTIFFResolution& TIFFXResolution = Settings.TIFFXResolution;
TTIFFResolution& TIFFYResolution = Settings.TIFFYResolution;

std::array<std::int32_t, ClampTableMax - ClampTableMin + 1> ClampTable{};

TCodecOptions CodecOptions()
{
    return Settings;
}

void SetCodecOptions(const TCodecOptions& Options)
{
    Settings = Options;
}

void SetDefaultCodecOptions()
{
    Settings = TCodecOptions{};
}

void InitClampTable()
{
    for (int i = ClampTableMin; i <= ClampTableMax; ++i)
        ClampTable[static_cast<std::size_t>(i - ClampTableMin)] = std::clamp(i, 0, 255);
}

} // namespace lumeno
