#include "platform/qt/form_show.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

void Show(QDialog& Window)
{
    Window.show();
}

void MinimiseAndRestore(QDialog& Window)
{
    Window.showMinimized();
    Window.showNormal();
}

void HideAndShow(QDialog& Window)
{
    Window.hide();
    Window.show();
}

void CloseAndOpen(QDialog& Window)
{
    Window.reject();
    Window.open();
}

void MinimiseCloseAndOpen(QDialog& Window)
{
    Window.showMinimized();
    CloseAndOpen(Window);
}

// The steps run for every showing by the program and for none by the window
// manager: a restore from a minimise comes as a spontaneous show.
TEST(FormShow, RunsForTheProgramsShowsOnly)
{
    QDialog window;
    int runs = 0;
    OnFormShow(&window, [&] { ++runs; });
    const struct {
        const char* What;
        void (*Do)(QDialog&);
        int Runs;
    } rows[] = {
        {"show", Show, 1},
        {"minimise and restore", MinimiseAndRestore, 1},
        {"hide and show", HideAndShow, 2},
        {"close and open", CloseAndOpen, 3},
        {"minimise, close and open", MinimiseCloseAndOpen, 4},
    };
    for (const auto& row : rows) {
        row.Do(window);
        EXPECT_EQ(runs, row.Runs) << row.What;
    }
}

} // namespace
} // namespace lumeno
