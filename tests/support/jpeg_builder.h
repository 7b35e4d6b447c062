#pragma once
// Builds JPEG files marker by marker, for streams no encoder writes.

#include <cstdint>
#include <vector>

namespace lumeno::test {

// A grey progressive Huffman-coded JPEG of Width x Height: a scan of the DC
// coefficients, then AcScans identical scans of the AC coefficients, each
// one run of empty bands over all the blocks. Every scan visits every block
// in a few bytes; libjpeg decodes the file, flat mid-grey, without a warning.
std::vector<std::uint8_t> RepeatedScanJpeg(int Width, int Height, int AcScans);

} // namespace lumeno::test
