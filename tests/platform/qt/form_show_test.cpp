#include "platform/qt/form_show.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace lumeno {
namespace {

// The steps run for every showing by the program and for none by the window
// manager: a restore from a minimise comes as a spontaneous show.
TEST(FormShow, RunsForTheProgramsShowsOnly)
{
    QDialog window;
    int runs = 0;
    OnFormShow(&window, [&] { ++runs; });
    const struct {
        const char* What;
        std::function<void()> Do;
        int Runs;
    } rows[] = {
        {"show", [&] { window.show(); }, 1},
        {"minimise and restore", [&] { window.showMinimized(); window.showNormal(); }, 1},
        {"hide and show", [&] { window.hide(); window.show(); }, 2},
        {"open", [&] { window.reject(); window.open(); }, 3},
        {"minimise, close and open", [&] { window.showMinimized(); window.reject(); window.open(); }, 4},
    };
    for (const auto& row : rows) {
        row.Do();
        EXPECT_EQ(runs, row.Runs) << row.What;
    }
}

} // namespace
} // namespace lumeno
