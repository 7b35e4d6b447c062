/*
 * Checks that ffmpeg::OpenInput, opening a path that test::SwappedFifo swaps for a pipe, never
 * leaves the fifo reporting that it was waited on.
 */
#include "platform/qt/media/module/ffmpeg_ptr.h"

#include "support/avi_clip.h"
#include "support/swapped_fifo.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

TEST(FfmpegInput, APipeSwappedInAfterTheCheckIsNeverWaitedOn)
{
    test::TempDir dir;
    test::SwappedFifo clip(dir.File("clip.avi"), test::AviClip().Bytes());
    EXPECT_FALSE(clip.Waits([&] { ffmpeg::OpenInput(clip.Path()); }));
}

} // namespace
} // namespace lumeno
