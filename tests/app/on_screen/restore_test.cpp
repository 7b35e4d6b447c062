// A window the user minimises and restores through the window manager, as
// a click in a task bar does, goes on where it was: its work runs on and
// what it shows stays.

#include "app/converter/frm_convert.h"
#include "app/on_screen/on_screen_fixture.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/view/pg_image.h"

#include <QComboBox>

#include <X11/Xlib.h>

namespace lumeno {
namespace {

class Restore : public test::OnScreenTest {
protected:
    void TearDown() override
    {
        delete frmConvert();
        test::OnScreenTest::TearDown();
    }

    static _XDisplay* Display() { return test::TheXDesktop()->Connection(); }

    static void Iconify(QWidget* window)
    {
        XIconifyWindow(Display(), window->winId(), DefaultScreen(Display()));
        XFlush(Display());
    }

    // What a pager or task bar sends to bring a window back.
    static void Activate(QWidget* window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window->winId();
        event.xclient.message_type = XInternAtom(Display(), "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        XSendEvent(Display(), DefaultRootWindow(Display()), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(Display());
    }
};

TEST_F(Restore, AConversionGoesOnAndItsResultStays)
{
    TPixelGraphic picture;
    picture.SetDimensions(3000, 2000, pf24Bit);
    for (int y = 0; y < 2000; ++y)
        for (int x = 0; x < 3000; ++x)
            picture.SetPixelColor(x, y, RGB(x & 255, y & 255, (x ^ y) & 255));
    const std::string source = pics_.File("big.bmp");
    picture.SaveToFile(source);
    TfrmConvert* form = frmConvert();
    form->show();
    ASSERT_TRUE(WaitHeld(form));
    form->LoadSourceFile(source);
    form->cbFileType->setCurrentIndex(3);
    form->ToolButton7Click();
    ASSERT_TRUE(form->Converting());

    Iconify(form);
    ASSERT_TRUE(QTest::qWaitFor([form] { return form->isMinimized(); }, test::kManagerMs));
    Activate(form);
    ASSERT_TRUE(QTest::qWaitFor([form] { return !form->isMinimized() && Held(form); }, test::kManagerMs));
    ASSERT_TRUE(QTest::qWaitFor([form] { return !form->Converting(); }, 30000));
    // Once more after the end: the result stays shown.
    Iconify(form);
    ASSERT_TRUE(QTest::qWaitFor([form] { return form->isMinimized(); }, test::kManagerMs));
    Activate(form);
    ASSERT_TRUE(QTest::qWaitFor([form] { return !form->isMinimized() && Held(form); }, test::kManagerMs));

    const std::string target = pics_.File("big.png");
    EXPECT_EQ(form->ConvertedFileName(), target);
    EXPECT_FALSE(form->pgRight->GetEmpty());
    TPixelGraphic written;
    written.LoadFromFile(target);
    EXPECT_EQ(written.GetWidth(), 3000);
    EXPECT_EQ(written.GetPixelColor(2999, 1999), picture.GetPixelColor(2999, 1999));
}

} // namespace
} // namespace lumeno
