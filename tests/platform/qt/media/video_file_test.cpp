/*
 * Tests TVideoFile against AVI clips that test::AviClip builds with known sizes, rates and pixel
 * values. The tests check that the stream information comes from the clip, that any frame can be
 * fetched in any order, and that frame numbers go past 65535. They check that missing, unreadable
 * or cut files raise EVideoFile and nothing else, and that a playlist or concat list named .avi is
 * refused without the file it names being opened. A final test, run only when the ffmpeg tool is
 * installed, compares a decoded frame with ffmpeg's own decode of the same clip.
 */
#include "platform/qt/media/module/video_file.h"

#include "support/avi_clip.h"
#include "support/test_env.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace lumeno {
namespace {

using test::AviClip;

// The clip's Pixel gives only the colour bits; QImage::pixel also returns a full alpha byte, so
// the expected value sets the top byte.
QRgb Expected(const AviClip& clip, std::uint32_t n, int x, int y)
{
    return 0xFF000000 | clip.Pixel(n, x, y);
}

// Scale 1001 and Rate 30000 give 30000/1001 frames per second.
TEST(VideoFile, TakesTheStreamInformationFromTheClip)
{
    test::TempDir dir;
    AviClip clip;
    clip.Width = 5;
    clip.Height = 3;
    clip.Frames = 9;
    clip.Scale = 1001;
    clip.Rate = 30000;
    clip.Write(dir.File("a.avi"));

    TVideoFile file(dir.File("a.avi"));
    EXPECT_EQ(file.Info().Length, 9);
    EXPECT_EQ(file.Info().Start, 0);
    EXPECT_EQ(file.Info().Scale, 1001u);
    EXPECT_EQ(file.Info().Rate, 30000u);
    EXPECT_EQ(file.Info().Width, 5);
    EXPECT_EQ(file.Info().Height, 3);
    EXPECT_FALSE(file.HasAudio());
    // Thirty frames at 30000/1001 per second last 30 × 1001 / 30000 = 1.001 s, which is the
    // expected 1001000 in millionths of a second.
    EXPECT_EQ(file.FrameToTime(30), 1001000);
}

TEST(VideoFile, GivesFrameNWhateverTheOrderOfAsking)
{
    test::TempDir dir;
    AviClip clip;
    clip.Width = 7; // rows padded to four bytes
    clip.Height = 3;
    clip.Frames = 6;
    clip.Write(dir.File("a.avi"));
    TVideoFile file(dir.File("a.avi"));

    // The order steps forward, jumps to the last frame, steps back, asks for the same frame twice
    // and returns to frame 0, so no answer can depend on the frame fetched before it.
    for (std::uint32_t n : {0u, 1u, 2u, 5u, 3u, 3u, 0u, 4u}) {
        const QImage image = file.GetFrame(n);
        ASSERT_EQ(image.size(), QSize(7, 3)) << n;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(image.pixel(x, y), Expected(clip, n, x, y)) << n << " " << x << "," << y;
    }
    // Past the end gives the last frame.
    EXPECT_EQ(file.GetFrame(100).pixel(0, 0), Expected(clip, 5, 0, 0));
}

// Each one-pixel frame holds its own number as its colour, so a frame that comes back wrong shows
// which frame it was.
TEST(VideoFile, CountsFramesPastSixteenBits)
{
    test::TempDir dir;
    AviClip clip;
    clip.Width = 1;
    clip.Height = 1;
    clip.Frames = 70000;
    clip.Pixel = [](std::uint32_t n, int, int) { return n & 0xFFFFFF; };
    clip.Write(dir.File("long.avi"));

    TVideoFile file(dir.File("long.avi"));
    EXPECT_EQ(file.Info().Length, 70000);
    // A count kept in 16 bits would turn 66000 into 66000 − 65536 = 464, so frame 464 is read last
    // to tell the two apart.
    EXPECT_EQ(file.GetFrame(66000).pixel(0, 0), 0xFF000000u | 66000u);
    EXPECT_EQ(file.GetFrame(66001).pixel(0, 0), 0xFF000000u | 66001u);
    EXPECT_EQ(file.GetFrame(464).pixel(0, 0), 0xFF000000u | 464u);
}

TEST(VideoFile, RefusesFilesWithoutPictureAndSurvivesBrokenOnes)
{
    test::TempDir dir;
    EXPECT_THROW(TVideoFile(dir.File("missing.avi")), EVideoFile);
    test::WriteFileBytes(dir.File("text.avi"), std::vector<unsigned char>(100, 'x'));
    EXPECT_THROW(TVideoFile(dir.File("text.avi")), EVideoFile);

    AviClip clip;
    clip.SampleRate = 8000;
    const auto bytes = clip.Bytes();
    int opened = 0;
    // Each cut keeps the first cut bytes, every 23rd length from an empty file up; odd cuts are
    // padded back to full length with 0xA5, even ones stay short. Any exception other than
    // EVideoFile, from the open or from any GetFrame, fails the test.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 23) {
        auto broken = std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut);
        if (cut % 2) // garbage instead of the rest
            broken.resize(bytes.size(), 0xA5);
        test::WriteFileBytes(dir.File("b.avi"), broken);
        try {
            TVideoFile file(dir.File("b.avi"));
            ++opened;
            for (int n : {0, 4, 2})
                file.GetFrame(n);
        } catch (const EVideoFile&) {
        }
    }
    // At least one of the damaged copies must still open, so the loop does more than check
    // refusals.
    EXPECT_GT(opened, 0);
}

// A file named .avi that was a playlist or a concat list made FFmpeg open
// the files it named: only the AVI reader opens a clip, and only the clip.
TEST(VideoFile, AListNamedAviIsRefusedAndOpensNothingElse)
{
    // An FFmpeg concat script and two HLS playlists, each naming real.avi beside it.
    const char* const lists[] = {
        "ffconcat version 1.0\nfile 'real.avi'\n",
        "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nreal.avi\n#EXT-X-ENDLIST\n",
        "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1000\nreal.avi\n",
    };
    test::TempDir dir;
    AviClip().Write(dir.File("real.avi"));
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        test::WriteFileBytes(dir.File("list.avi"),
                             std::vector<unsigned char>(list, list + std::strlen(list)));
        // A fresh nonblocking watch for each list: with no event queued, read returns −1 at once
        // instead of waiting, and no event carries over from the list before.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, dir.File("real.avi").c_str(), IN_OPEN), 0);
        EXPECT_THROW(TVideoFile(dir.File("list.avi")), EVideoFile);
        char event[4096];
        // A negative result means IN_OPEN never fired for real.avi while the list was being
        // refused.
        EXPECT_LT(::read(watch, event, sizeof event), 0) << "the clip the list names was opened";
        ::close(watch);
    }
    // The clip the lists name opens fine, so each refusal comes from the list's own text.
    EXPECT_NO_THROW(TVideoFile(dir.File("real.avi")));
}

// A clip made by a program no one here wrote, with a real codec whose frames
// depend on earlier ones.
TEST(VideoFile, AgreesWithFfmpegOnItsOwnClip)
{
    if (!test::HaveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg not installed";
    test::TempDir dir;
    const std::string avi = dir.File("t.avi");
    // Twelve frames of ffmpeg's test pattern at 30000/1001, coded as mpeg4 with key frames at most
    // five apart and no B-frames, so later frames are built from earlier ones.
    ASSERT_EQ(test::Run("ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=30000/1001 "
                        "-frames:v 12 -c:v mpeg4 -g 5 -bf 0 -q:v 2 -y '" +
                        avi + "'"),
              0);
    // ffmpeg decodes frame 7 by itself and writes it as an RGB PPM, the reference the test
    // compares against.
    ASSERT_EQ(test::Run("ffmpeg -v error -i '" + avi +
                        "' -vf select='eq(n\\,7)' -frames:v 1 "
                        "-pix_fmt rgb24 -y '" +
                        dir.File("f7.ppm") + "'"),
              0);
    QImage reference(QString::fromStdString(dir.File("f7.ppm")));
    ASSERT_FALSE(reference.isNull());

    TVideoFile file(avi);
    EXPECT_EQ(file.Info().Length, 12);
    EXPECT_EQ(file.Info().Scale, 1001u);
    EXPECT_EQ(file.Info().Rate, 30000u);
    file.GetFrame(11);
    // Frame 11 comes first, so getting frame 7 after it means going back and decoding again from a
    // key frame before 7.
    const QImage frame = file.GetFrame(7); // back across a key frame
    ASSERT_EQ(frame.size(), reference.size());
    long diff = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb a = frame.pixel(x, y), b = reference.pixel(x, y);
            diff +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    // The mean absolute difference per colour channel must stay below 6; for 32×24 pixels that is
    // 2304 channel values, so the summed diff must be under 13824.
    EXPECT_LT(diff / (frame.width() * frame.height() * 3), 6);
}

} // namespace
} // namespace lumeno
