// Whole runs of the library (the benchmark-only lumeno_convert) against the
// peer tools on one 4000 x 3000 photo-like picture, each pair alternating,
// best of five. Run it plain and under `taskset -c N` for one core: the
// peers and our command inherit the pinning. A missing peer is skipped.

#include "bench_support.h"
#include "imagelib/filters/conv_filter.h"
#include "imagelib/parallel_ranges.h"
#include "imagelib/pg_globals.h"
#include "imagelib/pg_startup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>

namespace lumeno::bench {
namespace {

// Named after the process: benchmarks run side by side must not overwrite
// each other's pictures.
std::string OwnPath(const std::string& Name)
{
    // With process 4242, the Name "in.ppm" becomes TempPath("peers_4242_in.ppm").
    return TempPath("peers_" + std::to_string(::getpid()) + "_" + Name);
}

// The files shared by every benchmark here, made once by Files. The destructor removes them,
// together with the ".v" file that the vips sharpen command writes beside PeerOut.
struct TFiles {
    std::string Ppm = OwnPath("in.ppm");
    std::string Jpeg = OwnPath("in.jpg");
    std::string Gif = OwnPath("in.gif");
    std::string Out = OwnPath("out.ppm");
    std::string PeerOut = OwnPath("peer_out.ppm");
    std::string OutJpeg = OwnPath("out.jpg");
    std::string Kernel = OwnPath("kernel.mat");
    // The nine kernel entries, row by row and separated by commas, as the ImageMagick command's
    // 3x3 kernel takes them; WriteKernel fills it.
    std::string ImageMagickKernel;
    // Sum of the kernel entries, set by WriteKernel. The ImageMagick command scales by its
    // inverse.
    int KernelSum = 1;

    ~TFiles()
    {
        for (const std::string* path : {&Ppm, &Jpeg, &Gif, &Out, &PeerOut, &OutJpeg, &Kernel})
            std::remove(path->c_str());
        std::remove((PeerOut + ".v").c_str());
    }
};

// The 3 x 3 sharpening kernel of the library, for the peers.
void WriteKernel(TFiles& f)
{
    // The sharpen kernel is read back entry by entry through GetKernel and written twice: once as
    // a vips matrix file and once as ImageMagick's comma list.
    TConvFilter filter;
    filter.SetSharpenKernel(dsGaussian, true, 0.75L, 50);
    std::ofstream mat(f.Kernel);
    // The sum is needed first, because the matrix file's header carries it as the scale.
    int sum = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            sum += filter.GetKernel(x, y);
    f.KernelSum = sum;
    // Header of the vips matrix format: width, height, scale and offset.
    mat << "3 3 " << sum << " 0\n";
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            mat << filter.GetKernel(x, y) << (x < 2 ? " " : "\n");
            // A comma follows every entry but the last, where x and y are both 2: nine entries,
            // eight commas.
            f.ImageMagickKernel += std::to_string(filter.GetKernel(x, y)) + (x < 2 || y < 2 ? "," : "");
        }
    }
}

const TFiles& Files()
{
    static TFiles files = [] {
        TFiles f;
        PGStartup();
        // Quality 90 for the JPEG input. ChangeCodecOptions changes options that later saves in
        // this process also use.
        ChangeCodecOptions([](TCodecOptions& o) { o.JPEGQuality = 90; });
        LargePhoto().SaveToFile(f.Jpeg);
        WritePPM(LargePhoto(), f.Ppm);
        // ImageMagick makes the GIF input from the PPM, cut to 256 colours, the most a GIF palette
        // holds.
        CommandMs(1, std::string(ImageMagick) + " " + f.Ppm + " -colors 256 " + f.Gif);
        WriteKernel(f);
        // Shows how many processors the runs had, so a run pinned under taskset can be told from a
        // plain one.
        std::printf("CPUs available: %d\n", AvailableCpus());
        return f;
    }();
    return files;
}

// Skips the benchmark unless every tool is there.
bool Need(benchmark::State& state, std::initializer_list<const char*> tools)
{
    // Stops at the first missing tool, whose name goes into the skip message.
    for (const char* tool : tools)
        if (!HaveTool(tool)) {
            state.SkipWithError((std::string(tool) + " is not installed").c_str());
            return false;
        }
    return true;
}

std::string Ours(const std::string& args)
{
    return ConvertTool() + " " + args;
}

void BM_JpegLoad(benchmark::State& state)
{
    if (!Need(state, {"djpeg"}))
        return;
    const TFiles& f = Files();
    for (auto _ : state) {
        // Both djpeg commands decode the whole file and discard the output, one as PPM and one as
        // BMP.
        ComparePeer(state, "jpeg_load_vs_ppm", Ours(f.Jpeg), "djpeg -outfile /dev/null " + f.Jpeg);
        ComparePeer(state, "jpeg_load_vs_bmp", Ours(f.Jpeg), "djpeg -bmp -outfile /dev/null " + f.Jpeg);
    }
}
BENCHMARK(BM_JpegLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_JpegSave(benchmark::State& state)
{
    if (!Need(state, {"cjpeg"}))
        return;
    const TFiles& f = Files();
    // Both commands write the same OutJpeg file, each overwriting the other's result.
    for (auto _ : state)
        ComparePeer(state, "jpeg_save_q90", Ours(f.Ppm + " " + f.OutJpeg),
                    "cjpeg -dct float -quality 90 -outfile " + f.OutJpeg + " " + f.Ppm);
}
BENCHMARK(BM_JpegSave)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PpmAndGifLoad(benchmark::State& state)
{
    if (!Need(state, {"pamtopnm", "giftopnm", ImageMagick}))
        return;
    const TFiles& f = Files();
    for (auto _ : state) {
        ComparePeer(state, "ppm_load", Ours(f.Ppm), "pamtopnm " + f.Ppm + " >/dev/null");
        ComparePeer(state, "gif_load", Ours(f.Gif), "giftopnm " + f.Gif + " >/dev/null");
    }
}
BENCHMARK(BM_PpmAndGifLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Stretch(benchmark::State& state)
{
    if (!Need(state, {ImageMagick}))
        return;
    const TFiles& f = Files();
    // Each scale, 200 and 25 percent, is its own pair, and both sides write the same Out file.
    for (auto _ : state)
        for (const char* percent : {"200", "25"})
            ComparePeer(state, std::string("stretch_") + percent, Ours(f.Ppm + " " + f.Out + " scale " + percent),
                        std::string(ImageMagick) + " " + f.Ppm + " -scale " + percent + "% " + f.Out);
}
BENCHMARK(BM_Stretch)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Rotate(benchmark::State& state)
{
    if (!Need(state, {"vips"}))
        return;
    const TFiles& f = Files();
    for (auto _ : state) {
        ComparePeer(state, "rotate_33_bilinear", Ours(f.Ppm + " " + f.Out + " rotate 33"),
                    "vips rotate " + f.Ppm + " " + f.Out + " 33 --interpolate bilinear");
        ComparePeer(state, "rotate_90", Ours(f.Ppm + " " + f.Out + " rotate 90"),
                    "vips rot " + f.Ppm + " " + f.Out + " d90");
    }
}
BENCHMARK(BM_Rotate)->Iterations(1)->Unit(benchmark::kMillisecond);

// A peer's time counts only when its picture agrees with ours (within 1
// per channel away from the edges).
bool SameSharpening(benchmark::State& state, const std::string& Peer)
{
    // Runs ours and the peer once each and compares the two PPMs; the Peer command must write to
    // PeerOut.
    const TFiles& f = Files();
    CommandMs(1, Ours(f.Ppm + " " + f.Out + " sharpen"));
    CommandMs(1, Peer);
    const int difference = PPMDifference(f.Out, f.PeerOut, 1);
    std::printf("sharpen peer differs by at most %d per channel: %s\n", difference, Peer.c_str());
    // Only 0 or 1 passes; a negative result from PPMDifference fails too.
    if (difference >= 0 && difference <= 1)
        return true;
    state.SkipWithError("the peer's sharpened picture differs from ours");
    return false;
}

void BM_Sharpen(benchmark::State& state)
{
    // Unlike the other benchmarks it calls no Need. Each peer is checked with HaveTool inside the
    // loop, so a missing tool drops only its own pair.
    const TFiles& f = Files();
    const std::string ours = Ours(f.Ppm + " " + f.Out + " sharpen");
    // The kernel divided by its own sum, as ours is.
    char scale[32];
    // For a kernel summing to 5 this gives 0.2; %.12g keeps twelve significant digits.
    std::snprintf(scale, sizeof scale, "%.12g", 1.0 / f.KernelSum);
    const std::string im = std::string(ImageMagick) + " " + f.Ppm + " -define convolve:scale=" + scale +
                           " -morphology Convolve 3x3:" + f.ImageMagickKernel + " " + f.PeerOut;
    // Integer convolution gives wider pixels: cast back to bytes, as ours are.
    const std::string vips = "vips conv " + f.Ppm + " " + f.PeerOut + ".v " + f.Kernel +
                             " --precision integer && vips cast " + f.PeerOut + ".v " + f.PeerOut + " uchar";
    for (auto _ : state) {
        // HaveTool comes first, so SameSharpening never runs a peer that is not installed, and
        // ComparePeer runs only when the two pictures agree.
        if (HaveTool(ImageMagick) && SameSharpening(state, im))
            ComparePeer(state, "sharpen_3x3_vs_im", ours, im);
        if (HaveTool("vips") && SameSharpening(state, vips))
            ComparePeer(state, "sharpen_3x3_vs_vips", ours, vips);
    }
}
BENCHMARK(BM_Sharpen)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lumeno::bench
