#pragma once
// Work that would hold up a window's first picture waits for it: it runs
// once the window is on screen and what was queued before it (the
// picture's loading) has run, after the paint that shows them.

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>

class QWidget;

namespace lumeno {

class TAfterFirstPaint : public QObject {
public:
    // Owned by Window until Work has run. A window that is not shown soon
    // (started minimised) runs Work all the same.
    static void Run(QWidget& Window, std::function<void()> Work);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TAfterFirstPaint(QWidget& Window, std::function<void()> Work);
    void Finish();

    QPointer<QWindow> window_;
    std::function<void()> work_;
    bool queuedRan_ = false;
};

} // namespace lumeno
