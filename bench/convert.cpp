// The converter's work for one 4000 × 3000 JPEG: load the source, write the
// target in each format, and load the written file as the result view does.

#include "app/converter/convert_image.h"
#include "bench_support.h"
#include "imagelib/codecs/gif_reader.h"
#include "imagelib/pg_globals.h"
#include "imagelib/pg_startup.h"
#include "imagelib/pixel_graphic.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

using namespace lumeno;
using namespace lumeno::bench;

// Builds the source once, on the first call: the static's initializer starts the library, makes
// the photo-like picture and saves it at quality 90, and later calls only return the path. The
// file is never removed, so every capture loads the same source.
const std::string& SourceJpeg()
{
    static const std::string path = [] {
        PGStartup();
        PGGifStartup();
        const std::string p = TempPath("convert_4000x3000.jpg");
        TPixelGraphic g;
        PhotoLike(g, 4000, 3000);
        ChangeCodecOptions([](TCodecOptions& o) { o.JPEGQuality = 90; });
        g.SaveToFile(p);
        return p;
    }();
    return path;
}

void BM_Convert(benchmark::State& state, const std::string& extension)
{
    const std::string& source = SourceJpeg();
    const std::string target = TempPath("convert_target." + extension);
    TConvertOptions options;
    options.Extension = extension;
    // Set after SourceJpeg, whose first call sets quality 90, so the jpg target is written at 100
    // in every capture, the first one included.
    ChangeCodecOptions([](TCodecOptions& o) { o.JPEGQuality = 100; });
    for (auto _ : state) {
        // Each timed pass loads the source, converts it and loads the result again, so the figure
        // covers the whole round trip; BestMs runs it three times.
        const double ms = BestMs(3, [&] {
            TPixelGraphic image;
            image.LoadFromFile(source);
            ConvertImage(image, target, options, nullptr);
            TPixelGraphic shown;
            shown.LoadFromFile(target);
            benchmark::DoNotOptimize(shown.GetBits());
        });
        // Iterations(1) makes the loop body run once, so the counter holds a single figure.
        state.counters["ms"] = ms;
    }
    // Only the target is removed; the source stays for the next capture.
    std::remove(target.c_str());
}

} // namespace

BENCHMARK_CAPTURE(BM_Convert, jpg, std::string("jpg"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, bmp, std::string("bmp"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, tga, std::string("tga"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, tif, std::string("tif"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, png, std::string("png"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, gif, std::string("gif"))->Iterations(1)->Unit(benchmark::kMillisecond);
