/*
 * Runs a window's show steps from an event filter parented to the window, so the filter lives and
 * dies with it. Only non-spontaneous Show events trigger the steps, and returning false still lets
 * every event reach the window.
 */
#include "platform/qt/form_show.h"

#include <QEvent>
#include <QWidget>

namespace lumeno {

namespace {

class TFormShowFilter : public QObject {
public:
    TFormShowFilter(QWidget* Window, std::function<void()> Steps) : QObject(Window), FSteps(std::move(Steps))
    {
        Window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == parent() && Event->type() == QEvent::Show && !Event->spontaneous())
            FSteps();
        return false;
    }

private:
    std::function<void()> FSteps;
};

} // namespace

void OnFormShow(QWidget* Window, std::function<void()> Steps)
{
    new TFormShowFilter(Window, std::move(Steps));
}

} // namespace lumeno
