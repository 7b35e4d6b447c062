#pragma once
// The library's message table: 85 ids, one column per language.

#include <array>
#include <cstdint>
#include <string>

namespace lumeno {

struct TPGLangStrEntry {
    std::int32_t Id;
    // English, German, French, Dutch, Spanish, sixth language.
    const char* Texts[6];
};

constexpr int PGLangStrCount = 85;

// The ids of the table's messages, named after what they say; the values
// index the table. Entries 0 and 84 are empty.
enum TPGMessageId : int {
    msgXYIndexOutOfRange = 1,
    msgNoPalette = 2,
    msgInvalidPaletteIndex = 3,
    msgUnknownClipboardFormat = 4,
    msgInvalidTemporaryFile = 5,
    msgUnknownFileFormat = 6,
    msgInvalid = 7,
    // 8 to 15 name the colour resolutions 0 to 7, in their order.
    msgBlackAndWhite = 8,
    msg2Colors = 9,
    msg16ShadesOfGray = 10,
    msg16SystemColors = 11,
    msg16Colors = 12,
    msg256ShadesOfGray = 13,
    msg256Colors = 14,
    msg16_7MillionColors = 15,
    msgIsEmpty = 16,
    msgWillSaveWithOtherColorRes = 17,
    msgCannotSaveWithColorRes = 18,
    msgUnknownExtension = 19,
    msgInvalidValue = 20,
    msgNegativeHeight = 21,
    msgNegativeWidth = 22,
    msgFilterSourceIsTarget = 23,
    msgBit = 24,
    msgImageFiles = 25,
    msgAllFiles = 26,
    msgInvalidSize = 27,
    msgWarning = 28,
    msgAborted = 29,
    msgNotSupportedSubformat = 30,
    msgFailed = 31,
    msgUnexpectedEndOfFile = 32,
    msgUnknownSubformat = 33,
    msgNotAFile = 34,
    msgZeroSize = 35,
    msgInvalidColorRes = 36,
    msgUnsupportedFieldType = 37,
    msgInvalidByteCountInRow = 38,
    msgUnsupportedCompression = 39,
    msgHueWithZeroSaturation = 40,
    msgOutOfRange = 41,
    msgOK = 42,
    msgCancel = 43,
    msgRGBFilter = 44,
    msgRed = 45,
    msgGreen = 46,
    msgBlue = 47,
    msgCMYFilter = 48,
    msgCyan = 49,
    msgMagenta = 50,
    msgYellow = 51,
    msgYCbCrFilter = 52,
    msgLuma = 53,
    msgBlueChroma = 54,
    msgRedChroma = 55,
    msgHLSFilter = 56,
    msgHue = 57,
    msgLightness = 58,
    msgSaturation = 59,
    msgHSVFilter = 60,
    msgValue = 61,
    msgNegativeFilter = 62,
    msgGamma = 63,
    msgApplyOnRGB = 64,
    msgApplyOnLuma = 65,
    msgBrightness = 66,
    msgContrast = 67,
    msgApplyOn = 68,
    msgBCGFilter = 69,
    msgGrayscaleFilter = 70,
    msgRGBWeighting = 71,
    msgStdDeviation = 72,
    msgStrength = 73,
    msgSharpen = 74,
    msgDetail = 75,
    msgSmooth = 76,
    msgRadius = 77,
    msgBlur = 78,
    msgContour = 79,
    msgWhite = 80,
    msgBlack = 81,
    msgPlusMinus = 82,
    msgDegree = 83,
};
extern const std::array<TPGLangStrEntry, PGLangStrCount> PGLangStrEntries;

// Column used by every lookup: 0 English, 1 German, 2 French, 3 Dutch,
// 4 Spanish, 5 the sixth column.
extern std::uint8_t PGLanguage;

// Empty for an id outside the table or a language above 5.
std::string GetPGLangStr(int Id);
// Each replaces the first "%S1" (then "%S2", "%S3") of the text so far.
std::string GetPGLangStrS1(int Id, const std::string& S1);
std::string GetPGLangStrS1S2(int Id, const std::string& S1, const std::string& S2);
std::string GetPGLangStrS1S2S3(int Id, const std::string& S1, const std::string& S2, const std::string& S3);

} // namespace lumeno
