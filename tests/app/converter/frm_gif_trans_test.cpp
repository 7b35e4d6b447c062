/*
 * Exercises the GIF transparency picker dialog on an 80x60 test picture. SetUp prepares and shows
 * the form, then keeps its paint box so pointer events can be aimed at chosen image pixels.
 * Pointer moves fill the red, green and blue status panels without picking anything. A click picks
 * the colour under it and accepts the dialog. Preparing a new picture clears the pick, and the
 * modal Pick call must clear the caller's override cursors while it is open and restore them
 * afterwards.
 */
#include "app/converter/converter_test_util.h"
#include "app/converter/frm_gif_trans.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/dfs_status_panel.h"
#include "controls/shell/dfs_status_panels.h"
#include "imagelib/view/pg_image.h"
#include "imagelib/view/pic_box.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

class GIFTrans : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::MakePicture(picture, 80, 60);
        form.resize(400, 360);
        form.Prepare(picture);
        form.show();
        // Lets the shown form lay out before the paint box is fetched, so the box has its fitted
        // size when Over maps pixels onto it.
        QTest::qWait(20);
        box = form.PGImage1->GetPicBox();
    }
    // A paint-box point over the image pixel (X, Y).
    QPoint Over(int X, int Y) const
    {
        // The +1 lands inside the pixel's on-screen cell rather than on its edge, so a stretched
        // pixel is hit and not its neighbour.
        return {form.PGImage1->ImageToPicBoxX(X) + 1, form.PGImage1->ImageToPicBoxY(Y) + 1};
    }
    // The index is one of the TfrmGIFTrans panel constants (spRed, spGreen, spBlue).
    std::string Panel(int i) { return form.StatusBar1->Panels()[i].Text(); }

    TPixelGraphic picture;
    TfrmGIFTrans form;
    TPicBox* box = nullptr;
};

TEST_F(GIFTrans, LooksAsTheSelectorShould)
{
    EXPECT_EQ(form.windowTitle(), "GIF Transparency Selector");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.Panel1->text(), "Click on the color you want to be transparent...");
    EXPECT_EQ(form.PGImage1->GetStretch(), sAlwaysKAR);
    EXPECT_FALSE(form.PGImage1->GetDither());
    EXPECT_TRUE(form.PGImage1->GetCenter());
    ASSERT_EQ(form.StatusBar1->Panels().Count(), 3);
    EXPECT_EQ(form.StatusBar1->Panels()[TfrmGIFTrans::spBlue].Width(), 50);
    // Fitted to the dialog, keeping the picture's proportions.
    EXPECT_GT(box->width(), 80);
    // Integer proportion check: a box 400 wide must be 400 * 60 / 80 = 300 high.
    EXPECT_EQ(box->width() * 60 / 80, box->height());
}

TEST_F(GIFTrans, PointerOverRedShowsItsChannels)
{
    // The event is sent straight to the paint box with both local and global positions, so no real
    // pointer is needed.
    QMouseEvent move(QEvent::MouseMove, Over(10, 10), box->mapToGlobal(Over(10, 10)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &move);
    EXPECT_EQ(Panel(TfrmGIFTrans::spRed), "R=255");
    EXPECT_EQ(Panel(TfrmGIFTrans::spGreen), "G=0");
    EXPECT_EQ(Panel(TfrmGIFTrans::spBlue), "B=0");
    // Pointing alone must leave no pick.
    EXPECT_FALSE(form.Picked());
}

TEST_F(GIFTrans, ClickPicksTheColourUnderItNotTheLastPointed)
{
    // The pointer is left over red at (10, 10), and the click then goes to (70, 50), so a pick
    // taken from the last move would read red.
    form.PicBoxMouseMove(Over(10, 10).x(), Over(10, 10).y());
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, Over(70, 50));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_TRUE(form.Picked());
    EXPECT_EQ(*form.Picked(), picture.GetPixelColor(70, 50));
    EXPECT_NE(*form.Picked(), clRed);
}

TEST_F(GIFTrans, ClosingWithoutAClickPicksNothing)
{
    form.PicBoxMouseMove(Over(10, 10).x(), Over(10, 10).y());
    form.reject();
    EXPECT_FALSE(form.Picked());
    // A new picture forgets the last pick.
    form.show();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, Over(10, 10));
    EXPECT_TRUE(form.Picked());
    form.Prepare(picture);
    EXPECT_FALSE(form.Picked());
}

// The picker is asked in the middle of a conversion, under its hourglass: the
// user points with the ordinary pointer, and the hourglass comes back after.
TEST_F(GIFTrans, PickerOpensWithThePointerNotTheHourglass)
{
    form.hide();
    // Override cursors form a stack: Wait is pushed first and Busy above it, as a conversion might
    // leave them.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    bool hourglass = true;
    // A zero-delay timer fires once Pick's modal loop runs. It notes whether any override cursor
    // is active while the dialog is open, then clicks a pixel to close the dialog.
    QTimer::singleShot(0, &form, [&] {
        hourglass = QApplication::overrideCursor() != nullptr;
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, Over(70, 50));
    });
    EXPECT_TRUE(form.Pick(picture));
    // Inside the picker the cursor stack must be empty.
    EXPECT_FALSE(hourglass);
    // Afterwards both cursors are back in their order: each restore pops one, Busy first, then
    // Wait, then none.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QApplication::restoreOverrideCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace lumeno
