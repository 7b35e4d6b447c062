/*
 * Runs a callback once, after a window's first expose, or after one second at most, and then
 * deletes itself. The helper is a child of the widget and filters the widget's QWindow. Its queued
 * call marks that earlier queued events have run, and then finishes at once if the window is
 * already exposed; otherwise a later Expose queues the finish. Without a window handle, only the
 * timer can run the work.
 */
#include "app/viewer/after_first_paint.h"

#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace lumeno {

namespace {

constexpr int kLongestWaitMs = 1000;

} // namespace

void TAfterFirstPaint::Run(QWidget& Window, std::function<void()> Work)
{
    new TAfterFirstPaint(Window, std::move(Work));
}

TAfterFirstPaint::TAfterFirstPaint(QWidget& Window, std::function<void()> Work)
    : QObject(&Window), window_(Window.windowHandle()), work_(std::move(Work))
{
    if (window_)
        window_->installEventFilter(this);
    QMetaObject::invokeMethod(
        this,
        [this] {
            queuedRan_ = true;
            if (window_ && window_->isExposed())
                Finish();
        },
        Qt::QueuedConnection);
    QTimer::singleShot(kLongestWaitMs, this, [this] { Finish(); });
}

bool TAfterFirstPaint::eventFilter(QObject* Watched, QEvent* Event)
{
    // The window paints as it takes the event: the work follows the paint.
    if (Watched == window_ && Event->type() == QEvent::Expose && queuedRan_)
        QMetaObject::invokeMethod(this, [this] { Finish(); }, Qt::QueuedConnection);
    return QObject::eventFilter(Watched, Event);
}

void TAfterFirstPaint::Finish()
{
    // Whichever path arrives second finds work_ already empty and does nothing.
    if (!work_)
        return;
    if (window_)
        window_->removeEventFilter(this);
    // work_ is emptied before the callback runs, and deletion waits for the event loop, so this
    // object still exists while the work executes.
    const std::function<void()> work = std::exchange(work_, {});
    deleteLater();
    work();
}

} // namespace lumeno
