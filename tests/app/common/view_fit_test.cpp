/*
 * Checks the size and text helpers behind the picture viewer. They decide how a picture is fitted
 * into a panel and the size it is decoded at. They also pick a viewer kind from a file name,
 * shrink videos and build the status texts.
 */
#include "app/common/view_fit.h"

#include "platform/number_text.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

TEST(ViewFit, FitsByTheRelativeShapeOfPanelAndPicture)
{
    // The panel less 8 each way leaves 392 by 292; a 2:1 picture is wider in shape, so a width of
    // 392 gives a height of 196. The next 1:2 picture is fitted by its height of 292, giving a
    // width of 146.
    EXPECT_EQ(FitToPanelSize({400, 300}, {2000, 1000}), QSize(392, 196));
    EXPECT_EQ(FitToPanelSize({400, 300}, {1000, 2000}), QSize(146, 292));
    // Equal shapes take the width road.
    EXPECT_EQ(FitToPanelSize({408, 308}, {400, 300}), QSize(400, 300));
}

TEST(ViewFit, PicturesWithoutAreaAreNotFittedAndTinyPanelsKeepAVisibleViewer)
{
    EXPECT_FALSE(FitToPanelSize({400, 300}, {0, 100}).isValid());
    EXPECT_FALSE(FitToPanelSize({400, 300}, {100, 0}).isValid());
    // A 6 by 5 panel has no room left after the margin, yet the result is held at 1 by 1.
    EXPECT_EQ(FitToPanelSize({6, 5}, {100, 100}), QSize(1, 1));
}

TEST(ViewFit, TheViewerIsChosenByTheFilesType)
{
    const std::pair<const char*, TShowKind> rows[] = {
        {"/a/clip.AVI", TShowKind::Movie},  {"/a/x.avif", TShowKind::Still},
        {"/a/x.Gif", TShowKind::Animation}, {"/a/x.gifs", TShowKind::Still},
        {"/a/x.wmf", TShowKind::Box},       {"/a/x.ICO", TShowKind::Box},
        {"/a/x.jpeg", TShowKind::Still},    {"/a.gif/noext", TShowKind::Still},
        {"/a/.gif", TShowKind::Still},
    };
    for (const auto& [name, kind] : rows)
        EXPECT_EQ(ShowKindOf(name), kind) << name;
}

TEST(ViewFit, APictureShownAtHalfItsSizeOrLessIsDecodedAtTheSizeShown)
{
    // The fit of 1600 by 1200 is 392 by 294; 1600 and 784 are at least twice 392, so they are
    // decoded at 392 by 294. 783 falls just short and keeps its full size, as do smaller pictures
    // and an empty panel.
    const struct {
        QSize Panel, Full, Decode;
    } rows[] = {
        {{400, 300}, {1600, 1200}, {392, 294}}, {{400, 300}, {784, 588}, {392, 294}},
        {{400, 300}, {783, 587}, {783, 587}},   {{400, 300}, {500, 400}, {500, 400}},
        {{400, 300}, {100, 50}, {100, 50}},     {{}, {1600, 1200}, {1600, 1200}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DecodeSize(row.Panel, row.Full), row.Decode)
            << row.Full.width() << " in " << row.Panel.width();
}

TEST(ViewFit, AviShrinksIntoA145PixelBoxRoundingHalfToEven)
{
    // 320 by 240 takes a width of 145, and 240 * 145 / 320 = 108.75 rounds to 109.
    EXPECT_EQ(ShrinkAviSize({320, 240}), QSize(145, 109));
    EXPECT_EQ(ShrinkAviSize({240, 320}), QSize(109, 145));
    EXPECT_EQ(ShrinkAviSize({290, 1}), QSize(145, 1));
    // 145 * 0.5 = 72.5 goes to the even 72.
    EXPECT_EQ(ShrinkAviSize({200, 100}), QSize(145, 72));
}

TEST(ViewFit, StatusTexts)
{
    EXPECT_EQ(SizeText(1), "1K");
    // Sizes from 0 to 1023 read 1K because size / 1024 + 1 is 1; -1 / 1024 truncates to 0 as well.
    EXPECT_EQ(SizeText(0), "1K");
    EXPECT_EQ(SizeText(1023), "1K");
    EXPECT_EQ(SizeText(1024), "2K");
    EXPECT_EQ(SizeText(-1), "1K");
    EXPECT_EQ(PictureText("photo.jpg", 640, 480), " photo.jpg  (640 x 480)");
    // Only the first three letters of the extension show, in capitals, so "jpeg" reads JPE.
    EXPECT_EQ(ShowExt("/a/x.jpeg"), "JPE");
    EXPECT_EQ(ShowExt("/a.b/x.Gif"), "GIF");
    EXPECT_EQ(ShowExt("/a.b/noext"), "");
}

} // namespace
} // namespace lumeno
