/*
 * Checks that TPictureBox::LoadFromFile does not block on the path that SwappedFifo builds from a
 * real icon's bytes. It then checks that the same box still loads the real 16 x 16 icon
 * afterwards.
 */
#include "app/viewer/picture_box.h"

#include "support/swapped_fifo.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

TEST(PictureBox, APipeSwappedInAfterTheCheckIsNeverWaitedOn)
{
    if (!test::HaveTool("convert-im6.q16"))
        GTEST_SKIP() << "ImageMagick missing";
    test::TempDir dir;
    ASSERT_EQ(test::Run("convert-im6.q16 -size 16x16 xc:red '" + dir.File("made.ico") + "'"), 0);
    test::SwappedFifo icon(dir.File("icon.ico"), test::ReadFileBytes(dir.File("made.ico")));
    TPictureBox box;
    EXPECT_FALSE(icon.Waits([&] { box.LoadFromFile(icon.Path()); }));
    box.LoadFromFile(dir.File("made.ico"));
    EXPECT_EQ(box.PictureSize(), QSize(16, 16));
}

} // namespace
} // namespace lumeno
