// Loading a 4000 × 3000 PackBits TIFF against tifftopnm, and a 2000 × 1500
// 256-colour GIF against giftopnm (both writing to /dev/null).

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

// Runs the library's start-up and then the GIF start-up; each lazy builder below and the save
// benchmark call it before using TPixelGraphic, so it may run more than once in a process.
void Start()
{
    PGStartup();
    PGGifStartup();
}

const std::string& PackBitsTiff()
{
    // The lambda runs only on the first call, so the large file is written once per process,
    // outside any timed loop; later calls return the same path.
    static const std::string path = [] {
        Start();
        const std::string p = TempPath("4000x3000_packbits.tif");
        TPixelGraphic g;
        PhotoLike(g, 4000, 3000);
        // The codec options are process-wide, so the compression is set just for this save and
        // then set to 1 again, keeping it out of later saves in the run.
        ChangeCodecOptions([](TCodecOptions& o) { o.TIFFCompression = 32773; });
        g.SaveToFile(p);
        ChangeCodecOptions([](TCodecOptions& o) { o.TIFFCompression = 1; });
        return p;
    }();
    return path;
}

const std::string& PaletteGif()
{
    static const std::string path = [] {
        Start();
        const std::string ppm = TempPath("2000x1500.ppm"), p = TempPath("2000x1500.gif");
        TPixelGraphic g;
        PhotoLike(g, 2000, 1500);
        WritePPM(g, ppm);
        // The GIF is made by ImageMagick from a PPM the library wrote, reduced to 256 colours.
        // CommandMs is used only to run the command, and its time is thrown away.
        CommandMs(1, std::string(ImageMagick) + " " + ppm + " -colors 256 " + p);
        std::remove(ppm.c_str());
        return p;
    }();
    return path;
}

void Compare(benchmark::State& state, const std::string& path, const std::string& tool)
{
    for (auto _ : state) {
        // Each side is run 15 times. With Iterations(1) on both benchmarks, this loop body runs
        // once. A speedup above 1 means the library loaded faster; for example, 300 ms against 120
        // ms gives 2.5.
        const double ourMs = BestMs(15, [&] {
            TPixelGraphic g;
            g.LoadFromFile(path);
            benchmark::DoNotOptimize(g.GetBits());
        });
        const double theirMs = CommandMs(15, tool + " " + path + " >/dev/null 2>&1");
        state.counters["ours_ms"] = ourMs;
        state.counters["theirs_ms"] = theirMs;
        state.counters["speedup"] = theirMs / ourMs;
    }
}

void BM_PackBitsTiffVersusTifftopnm(benchmark::State& state)
{
    if (!HaveTool("tifftopnm")) {
        state.SkipWithError("tifftopnm is not installed");
        return;
    }
    Compare(state, PackBitsTiff(), "tifftopnm");
}
BENCHMARK(BM_PackBitsTiffVersusTifftopnm)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GifVersusGiftopnm(benchmark::State& state)
{
    // ImageMagick is needed as well, because the GIF itself is made with it.
    if (!HaveTool("giftopnm") || !HaveImageMagick()) {
        state.SkipWithError("giftopnm or ImageMagick is not installed");
        return;
    }
    Compare(state, PaletteGif(), "giftopnm");
}
BENCHMARK(BM_GifVersusGiftopnm)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SavePackBitsTiff(benchmark::State& state)
{
    // The picture and the option are prepared before the loop, so only SaveToFile is timed; every
    // iteration overwrites the same file, which is removed at the end.
    Start();
    TPixelGraphic g;
    PhotoLike(g, 4000, 3000);
    ChangeCodecOptions([](TCodecOptions& o) { o.TIFFCompression = 32773; });
    const std::string p = TempPath("save_packbits.tif");
    for (auto _ : state)
        g.SaveToFile(p);
    ChangeCodecOptions([](TCodecOptions& o) { o.TIFFCompression = 1; });
    std::remove(p.c_str());
}
BENCHMARK(BM_SavePackBitsTiff)->Unit(benchmark::kMillisecond);

} // namespace
