#include "platform/qt/close_after_work.h"
#include "platform/qt/quit_signals.h"

#include <QEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace lumeno {
namespace {

constexpr int kWaitMs = 10000;

// Counts the close events a window gets, whether or not it closes.
class TCloseCounter : public QObject {
public:
    explicit TCloseCounter(QWidget& Window) { Window.installEventFilter(this); }
    int Closes = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        Closes += Event->type() == QEvent::Close;
        return false;
    }
};

void (*HandlerOf(int Signal))(int)
{
    struct sigaction now {};
    ::sigaction(Signal, nullptr, &now);
    return now.sa_handler;
}

// A logout, a shutdown or Ctrl+C ended the program at once.
TEST(QuitSignals, EachSignalClosesTheWindowAsItsUserWould)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const auto former = HandlerOf(signal);
        {
            QWidget window;
            const TCloseCounter counter(window);
            window.show();
            const TQuitSignals quit(&window);
            ASSERT_EQ(::kill(::getpid(), signal), 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, kWaitMs));
            EXPECT_EQ(counter.Closes, 1);
        }
        EXPECT_EQ(HandlerOf(signal), former);
    }
}

// The main window's close waits for a running save; a second signal while
// it waits changes nothing, and the window closes when the save is done.
TEST(QuitSignals, TheCloseWaitsForTheWorkEvenWhenAskedTwice)
{
    QWidget main;
    const TCloseAfterWork quitting(&main);
    QWidget editor;
    bool saving = true;
    TCloseAfterWork save(&editor, [&] { return saving; });
    const TCloseCounter counter(main);
    main.show();
    editor.show();
    const TQuitSignals quit(&main);
    for (int asked = 1; asked <= 2; ++asked) {
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return counter.Closes == asked; }, kWaitMs));
        EXPECT_TRUE(main.isVisible());
    }
    saving = false;
    save.Ended(true);
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(editor.isVisible());
}

} // namespace
} // namespace lumeno
