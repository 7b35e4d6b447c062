// Work held back for a window's first picture.

#include "app/viewer/after_first_paint.h"

#include <QMetaObject>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lumeno {
namespace {

class PaintedWindow : public QWidget {
public:
    explicit PaintedWindow(std::vector<std::string>& Events) : events_(Events) { resize(120, 80); }

protected:
    void paintEvent(QPaintEvent*) override { events_.push_back("paint"); }

private:
    std::vector<std::string>& events_;
};

// What was queued before (the picture's loading) and a paint come first,
// whether the window is on screen before or after them; a window that never
// shows gets the work all the same.
TEST(AfterFirstPaint, WorkFollowsWhatWasQueuedAndThePaintAfterIt)
{
    const struct {
        const char* why;
        bool shown;
    } rows[] = {{"a window shown", true}, {"a window never shown", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        std::vector<std::string> events;
        PaintedWindow window(events);
        if (row.shown)
            window.show();
        // The loading paints its picture itself when the window is on screen.
        QMetaObject::invokeMethod(
            &window,
            [&events, &window] {
                events.push_back("load");
                window.repaint();
            },
            Qt::QueuedConnection);
        TAfterFirstPaint::Run(window, [&events] { events.push_back("work"); });
        EXPECT_TRUE(events.empty());
        ASSERT_TRUE(QTest::qWaitFor([&events] { return std::count(events.begin(), events.end(), "work") > 0; }));
        const auto load = std::find(events.begin(), events.end(), "load");
        const auto work = std::find(events.begin(), events.end(), "work");
        ASSERT_LT(load, work);
        if (row.shown) {
            EXPECT_LT(std::find(load, events.end(), "paint"), work);
        }
        EXPECT_EQ(std::count(events.begin(), events.end(), "work"), 1);
    }
}

} // namespace
} // namespace lumeno
