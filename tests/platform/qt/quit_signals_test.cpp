#include "platform/qt/close_after_work.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/quit_signals.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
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

// A question a window asks from one of its own functions, or a wait in
// one, and the answer Esc gives it.
struct TQuestion {
    const char* Name;
    std::function<int(QWidget&)> Ask;
    int EscAnswer;
};

// A quit that comes while a tool asks something answers the question as
// Esc would; the code that asked or waits carries on with its window
// there, and the window closes after.
TEST(QuitSignals, AnOpenQuestionIsAnsweredBeforeTheWindowCloses)
{
    const TQuestion questions[] = {
        {"message box",
         [](QWidget&) {
             return TQtDialogs().Show({"", "Replace the file?", TMsgDlgType::mtConfirmation, mbYesNo, mrYes});
         },
         mrNo},
        {"dialog",
         [](QWidget& Window) {
             QDialog dialog(&Window);
             return dialog.exec();
         },
         QDialog::Rejected},
        {"menu",
         [](QWidget& Window) {
             QMenu menu(&Window);
             menu.addAction(QStringLiteral("Open"));
             return menu.exec(Window.mapToGlobal(QPoint())) ? 1 : 0;
         },
         0},
        {"wait",
         [](QWidget&) {
             QEventLoop wait;
             QTimer::singleShot(100, &wait, &QEventLoop::quit);
             return wait.exec();
         },
         0},
    };
    for (const TQuestion& question : questions) {
        SCOPED_TRACE(question.Name);
        // A tool started alone: its window goes with its close.
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<QWidget> alive(window);
        window->show();
        const TQuitSignals quit(window);
        int answer = -1;
        bool aliveAfterAnswer = false;
        // Stands for the application's own loop.
        QEventLoop application;
        QTimer::singleShot(kWaitMs, &application, &QEventLoop::quit);
        QTimer::singleShot(0, window, [&] {
            EXPECT_EQ(::kill(::getpid(), SIGTERM), 0);
            answer = question.Ask(*window);
            aliveAfterAnswer = !alive.isNull();
            application.quit();
        });
        application.exec();
        EXPECT_EQ(answer, question.EscAnswer);
        EXPECT_TRUE(aliveAfterAnswer);
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, kWaitMs));
    }
}

// A modal tool window is itself the one to close, as its user would.
TEST(QuitSignals, AModalWindowIsClosedNotAnswered)
{
    auto* window = new QDialog;
    window->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QDialog> alive(window);
    const TCloseCounter counter(*window);
    window->open();
    const TQuitSignals quit(window);
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, kWaitMs));
    EXPECT_EQ(counter.Closes, 1);
}

} // namespace
} // namespace lumeno
