/*
 * Tests an AVI player control and the two helpers it plays by. NextSpanFrame and FramePeriod are
 * checked on plain numbers. The fixture writes generated clips into a temporary folder, passes
 * their paths to one TDCAVIPlay, and watches its open, start, stop and close signals with
 * QSignalSpy. Fast clips have rate 100, which the timing test counts as a 10 ms period, so playing
 * ends within milliseconds. The remaining tests cover drawing and transparency, sound, broken or
 * missing files, a missing media module, and destroying controls that are still playing.
 */
#include "controls/media/dcavi_play.h"

#include "platform/qt/media/media_library.h"
#include "support/avi_clip.h"
#include "support/test_env.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QApplication>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace lumeno {
namespace {

using test::AviClip;

// NextSpanFrame moves current within the span [2, 4] and uses remaining to count passes. From 2
// with two passes the frames shown are 2, 3, 4, then a rewind to 2, 3, 4. The call after that
// returns End and leaves current on 4.
TEST(SpanFrames, TwoRepetitionsPlayTheSpanTwiceAndEndOnTheStopFrame)
{
    int current = 2, remaining = 2;
    std::vector<int> shown{current};
    TSpanStep step;
    while ((step = NextSpanFrame(current, 2, 4, remaining)) != TSpanStep::End)
        shown.push_back(current);
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 2, 3, 4}));
    EXPECT_EQ(current, 4);
}

// A remaining count of 0 plays endlessly: at the stop frame, current rewinds to the start frame
// instead of ending.
TEST(SpanFrames, EndlessPlayingRewindsAndALoweredStopFrameEndsThere)
{
    int current = 4, remaining = 0;
    EXPECT_EQ(NextSpanFrame(current, 1, 4, remaining), TSpanStep::Rewind);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(NextSpanFrame(current, 1, 4, remaining), TSpanStep::Advance);
    EXPECT_EQ(current, 2);

    // On the last pass, a current frame past a lowered stop frame (9 past 5) ends playing and sets
    // current to the stop frame.
    current = 9, remaining = 1;
    EXPECT_EQ(NextSpanFrame(current, 0, 5, remaining), TSpanStep::End);
    EXPECT_EQ(current, 5);
}

// The period in milliseconds is 1000*scale/rate, rounded to the nearest whole number. 1000/15 =
// 66.7 gives 67, and 1001000/30000 = 33.4 gives 33. At rate 5000 the exact 0.2 ms gives 1, not 0.
// A zero rate or zero scale gives 0, which marks a stream that cannot play.
TEST(FramePeriod, RoundsToNearestAndRefusesStreamsWithoutARate)
{
    EXPECT_EQ(FramePeriod(1, 15), 67);
    EXPECT_EQ(FramePeriod(1001, 30000), 33);
    EXPECT_EQ(FramePeriod(1, 8), 125);
    EXPECT_EQ(FramePeriod(1, 0), 0);
    EXPECT_EQ(FramePeriod(0, 25), 0);
    EXPECT_EQ(FramePeriod(1, 5000), 1);
}

class DCAVIPlayTest : public ::testing::Test {
protected:
    std::string Clip(const std::string& name, const AviClip& clip)
    {
        const std::string path = dir.File(name);
        clip.Write(path);
        return path;
    }
    // A fast clip so that playing ends quickly.
    static AviClip Fast(std::uint32_t frames = 5)
    {
        // With the default scale, rate 100 gives the 10 ms period that the timing tests count on.
        AviClip clip;
        clip.Frames = frames;
        clip.Rate = 100;
        return clip;
    }

    test::TempDir dir;
    TDCAVIPlay player;
};

// Opening emits OnOpen once and takes the clip's frame count, and the span becomes the whole clip,
// 0 to 11. The control does not start playing, and AutoSize fits it to the frame's 9x4.
TEST_F(DCAVIPlayTest, OpeningTakesTheClipsFramesAndSize)
{
    QSignalSpy opened(&player, &TDCAVIPlay::OnOpen);
    AviClip clip;
    clip.Width = 9;
    clip.Height = 4;
    clip.Frames = 12;
    player.SetFileName(Clip("a.avi", clip));
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(player.IsOpen());
    EXPECT_FALSE(player.Active());
    EXPECT_EQ(player.FrameCount(), 12);
    EXPECT_EQ(player.StartFrame(), 0);
    EXPECT_EQ(player.StopFrame(), 11);
    EXPECT_EQ(player.size(), QSize(9, 4)); // AutoSize

    // Out-of-range span ends are clamped: -3 becomes 0 and 50 becomes 11.
    player.SetStartFrame(-3);
    player.SetStopFrame(50);
    EXPECT_EQ(player.StartFrame(), 0);
    EXPECT_EQ(player.StopFrame(), 11);

    // With AutoSize off, the control keeps whatever size it is given.
    player.SetAutoSize(false);
    player.resize(30, 20);
    EXPECT_EQ(player.size(), QSize(30, 20));
}

// The default clip plays with a 67 ms period. Loading a 1001/30000 clip while active keeps the
// control playing and changes the period to 33.
TEST_F(DCAVIPlayTest, TheFramePeriodComesFromTheStreamRate)
{
    AviClip clip;
    player.SetFileName(Clip("15.avi", clip));
    player.SetActive(true);
    EXPECT_EQ(player.Period(), 67);
    clip.Scale = 1001;
    clip.Rate = 30000;
    player.SetFileName(Clip("ntsc.avi", clip));
    EXPECT_TRUE(player.Active()); // a playing control goes on with the new clip
    EXPECT_EQ(player.Period(), 33);
    player.Stop();
}

// A rate of 0 makes FramePeriod 0, so the clip opens, but SetActive(true) is refused and OnStart
// is never emitted.
TEST_F(DCAVIPlayTest, AStreamWithoutARateOpensButDoesNotPlay)
{
    AviClip clip;
    clip.Rate = 0;
    player.SetFileName(Clip("zero.avi", clip));
    ASSERT_TRUE(player.IsOpen());
    QSignalSpy started(&player, &TDCAVIPlay::OnStart);
    player.SetActive(true);
    EXPECT_FALSE(player.Active());
    EXPECT_EQ(started.count(), 0);
}

// The fast clip has five frames at 10 ms each. Two passes from frame 0 take 4 advances, 1 rewind
// and 4 more advances, nine periods or 90 ms; the 2 ms less allows for timer slack. OnStop must
// arrive once, on the GUI thread, leaving the control on frame 4.
TEST_F(DCAVIPlayTest, TwoRepetitionsPlayTwiceThenStopOnTheStopFrame)
{
    player.SetFileName(Clip("f.avi", Fast()));
    player.SetRepetitions(2);
    player.show();
    QSignalSpy started(&player, &TDCAVIPlay::OnStart);
    QSignalSpy stopped(&player, &TDCAVIPlay::OnStop);
    bool stoppedOnGuiThread = false;
    QObject::connect(&player, &TDCAVIPlay::OnStop,
                     [&] { stoppedOnGuiThread = QThread::currentThread() == qApp->thread(); });
    QElapsedTimer clock;
    clock.start();
    player.SetActive(true);
    ASSERT_TRUE(stopped.wait(5000));
    // Two passes of five frames take nine periods at least; one pass, four.
    EXPECT_GE(clock.elapsed(), 9 * 10 - 2);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_TRUE(stoppedOnGuiThread);
    EXPECT_FALSE(player.Active());
    EXPECT_EQ(player.CurrentFrame(), 4);
    // Waiting past several periods shows that no timer is left to advance the frame or emit a
    // second stop.
    QTest::qWait(50);
    EXPECT_EQ(player.CurrentFrame(), 4); // nothing moves on after the stop
    EXPECT_EQ(stopped.count(), 1);
}

// Start 66000 and stop 66003 both lie above 65535. Each frame's single pixel carries its frame
// number in the low 24 bits, so the grab shows exactly which frame was left on screen.
// Transparency is turned off so that pixel is not keyed out.
TEST_F(DCAVIPlayTest, ASpanPastSixteenBitFramesPlaysAndStopsWhereAsked)
{
    AviClip clip = Fast(70000);
    clip.Width = clip.Height = 1;
    clip.Pixel = [](std::uint32_t n, int, int) { return n & 0xFFFFFF; };
    player.SetFileName(Clip("long.avi", clip));
    player.SetTransparent(false);
    player.SetRepetitions(1);
    player.SetStartFrame(66000);
    player.SetStopFrame(66003);
    QSignalSpy stopped(&player, &TDCAVIPlay::OnStop);
    player.SetActive(true);
    ASSERT_TRUE(stopped.wait(5000));
    EXPECT_EQ(player.CurrentFrame(), 66003);
    EXPECT_EQ(player.grab().toImage().pixel(0, 0), 0xFF000000u | 66003u);
}

// The spies are made after SetActive, so they count only what clearing the file name causes: one
// OnStop and one OnClose, leaving the control closed and inactive.
TEST_F(DCAVIPlayTest, ClearingTheFileNameWhilePlayingStopsAndClearsThePicture)
{
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette p = parent.palette();
    p.setColor(QPalette::Window, Qt::green);
    parent.setPalette(p);
    parent.resize(40, 40);
    auto* child = new TDCAVIPlay(&parent);
    child->SetFileName(Clip("f.avi", Fast()));
    child->SetColor(Qt::black);
    parent.show();
    child->SetActive(true);
    QSignalSpy stopped(child, &TDCAVIPlay::OnStop);
    QSignalSpy closed(child, &TDCAVIPlay::OnClose);
    QTest::qWait(30);
    child->SetFileName("");
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(child->Active());
    EXPECT_FALSE(child->IsOpen());
    // Transparent: the parent shows where the picture was.
    EXPECT_EQ(parent.grab().toImage().pixel(child->geometry().center()), QColor(Qt::green).rgb());
    child->SetTransparent(false);
    EXPECT_EQ(parent.grab().toImage().pixel(child->geometry().center()), QColor(Qt::black).rgb());
    // A later wait confirms that no stop is emitted after the control has closed.
    QTest::qWait(30);
    EXPECT_EQ(stopped.count(), 1);
}

// A 4x2 frame is drawn in a 10x6 control. Centred, it is offset by (10-4)/2 = 3 and (6-2)/2 = 2,
// so frame pixel (x, y) lands at (3+x, 2+y) and the rest is the black Color.
TEST_F(DCAVIPlayTest, DrawsTheFrameCentredStretchedOrOverTheParent)
{
    AviClip clip;
    clip.Width = 4;
    clip.Height = 2;
    const std::string path = Clip("c.avi", clip);
    player.SetAutoSize(false);
    player.resize(10, 6);
    player.SetFileName(path);
    player.SetTransparent(false);
    player.SetColor(Qt::black);

    QImage shot = player.grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0), QColor(Qt::black).rgb());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(shot.pixel(3 + x, 2 + y), 0xFF000000 | clip.Pixel(0, x, y));

    // Stretched, the frame fills the control, so the corners (0,0) and (9,5) take frame pixels
    // (0,0) and (3,1).
    player.SetStretch(true);
    shot = player.grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0), 0xFF000000 | clip.Pixel(0, 0, 0));
    EXPECT_EQ(shot.pixel(9, 5), 0xFF000000 | clip.Pixel(0, 3, 1));

    // Transparent: the bottom-left pixel's colour lets the parent through.
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette p = parent.palette();
    p.setColor(QPalette::Window, Qt::magenta);
    parent.setPalette(p);
    parent.resize(20, 20);
    auto* over = new TDCAVIPlay(&parent);
    over->SetFileName(path);
    // Auto-sized to 4x2 and moved to (5,5), the frame's pixel (x, y) sits at parent pixel (5+x,
    // 5+y).
    over->move(5, 5);
    const QImage onParent = parent.grab().toImage();
    EXPECT_EQ(onParent.pixel(5, 6), QColor(Qt::magenta).rgb()); // frame pixel 0,1 is the key
    EXPECT_EQ(onParent.pixel(6, 6), 0xFF000000 | clip.Pixel(0, 1, 1));
    EXPECT_EQ(onParent.pixel(5, 5), 0xFF000000 | clip.Pixel(0, 0, 0));
}

// A clip without audio never reports sound, and it still plays to its stop.
TEST_F(DCAVIPlayTest, AClipWithoutSoundOrWithoutADevicePlaysSilently)
{
    QSignalSpy stopped(&player, &TDCAVIPlay::OnStop);
    player.SetRepetitions(1);
    player.SetFileName(Clip("mute.avi", Fast()));
    player.SetActive(true);
    EXPECT_FALSE(player.HasSound());
    ASSERT_TRUE(stopped.wait(5000));

    AviClip withSound = Fast();
    withSound.SampleRate = 8000;
    // With an 8000 Hz track, HasSound follows SetPlaySound and whether a default audio output
    // exists. It falls back to false once playing stops, which is the second OnStop counted.
    player.SetFileName(Clip("sound.avi", withSound));
    player.SetActive(true);
    EXPECT_TRUE(player.Active());
    player.SetPlaySound(false);
    EXPECT_FALSE(player.HasSound());
    player.SetPlaySound(true);
    EXPECT_EQ(player.HasSound(), !QMediaDevices::defaultAudioOutput().isNull());
    ASSERT_TRUE(stopped.wait(5000));
    EXPECT_FALSE(player.HasSound());
    EXPECT_EQ(stopped.count(), 2);
}

// Cuts at 0, 40 and 200 bytes cannot be opened: OnOpen never fires, and asking to play leaves the
// control inactive.
TEST_F(DCAVIPlayTest, ABrokenClipLeavesTheControlClosedAndQuiet)
{
    QSignalSpy opened(&player, &TDCAVIPlay::OnOpen);
    auto bytes = Fast().Bytes();
    for (std::size_t cut : {std::size_t(0), std::size_t(40), std::size_t(200)}) {
        test::WriteFileBytes(dir.File("broken.avi"),
                             std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut));
        player.SetFileName(dir.File("broken.avi"));
        player.SetActive(true);
        EXPECT_FALSE(player.IsOpen()) << cut;
        EXPECT_FALSE(player.Active()) << cut;
    }
    EXPECT_EQ(opened.count(), 0);
    // Frames missing from the end of the data: opens, plays what is there.
    for (std::size_t cut : {bytes.size() / 2, bytes.size() - 30}) {
        // Clips cut at half their size or 30 bytes short still open. The test only requires
        // drawing, a short wait and Stop to complete.
        test::WriteFileBytes(dir.File("broken.avi"),
                             std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut));
        player.SetFileName(dir.File("broken.avi"));
        player.SetActive(true);
        player.grab();
        QTest::qWait(20);
        player.Stop();
    }
    // A file that does not exist leaves the control closed and inactive.
    player.SetFileName(dir.File("missing.avi"));
    EXPECT_FALSE(player.IsOpen());
    EXPECT_FALSE(player.Active());
}

// The video libraries come with a module loaded on first use; without it a
// clip fails as an unreadable one does.
TEST_F(DCAVIPlayTest, WithoutTheMediaModuleAClipStaysClosed)
{
    const std::string clip = Clip("a.avi", Fast());
    // Pointing the module path at a file that does not exist makes MediaLibrary return null, so
    // the clip fails to open. Grabbing the closed control must still draw.
    SetMediaModulePath(dir.File("missing/liblumeno_media.so"));
    EXPECT_EQ(MediaLibrary(), nullptr);
    player.SetFileName(clip);
    player.SetActive(true);
    EXPECT_FALSE(player.IsOpen());
    EXPECT_FALSE(player.Active());
    player.grab();

    SetMediaModulePath(LUMENO_MEDIA_MODULE);
    ASSERT_NE(MediaLibrary(), nullptr);
    // After the real module path is restored, Reopen opens the same file name again without
    // setting it anew.
    player.Reopen();
    EXPECT_TRUE(player.IsOpen());
}

TEST_F(DCAVIPlayTest, ReopeningAndDestroyingWhilePlayingAreSafe)
{
    const std::string path = Clip("f.avi", Fast(50));
    player.SetFileName(path);
    QSignalSpy opened(&player, &TDCAVIPlay::OnOpen);
    QSignalSpy closed(&player, &TDCAVIPlay::OnClose);
    // Reopen closes and then opens, emitting each signal once.
    player.Reopen();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(opened.count(), 1);

    // Each iteration creates a control, shows it, starts it playing, waits 15 ms and then destroys
    // it at the end of the iteration, while it is still playing.
    for (int i = 0; i < 5; ++i) {
        auto doomed = std::make_unique<TDCAVIPlay>();
        doomed->SetFileName(path);
        doomed->show();
        doomed->SetActive(true);
        QTest::qWait(15);
    }
    QTest::qWait(20); // events posted to the freed controls must go nowhere
}

} // namespace
} // namespace lumeno
