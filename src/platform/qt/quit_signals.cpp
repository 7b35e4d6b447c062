#include "platform/qt/quit_signals.h"

#include "platform/exception.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lumeno {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The application's own loop; a deeper one is a dialog's, a menu's or a
// wait's, and what runs under it expects the window still there.
constexpr int kOuterLoopLevel = 1;
constexpr int kRetryMs = 20;

// The pipe's write end while a TQuitSignals lives.
std::atomic<int> writeEnd{-1};

// Runs in whichever thread the signal interrupts: async-signal-safe calls
// only. A full pipe already holds a request.
extern "C" void RequestQuit(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(writeEnd.load(), &byte, 1);
    errno = saved;
}

// Closes the open modal dialog, message box or menu as the user's Esc
// would; one that takes no Esc is cancelled. False when none is open but
// Window, which a modal tool may be itself.
bool DismissModal(const QWidget* Window)
{
    QWidget* open = QApplication::activePopupWidget();
    if (!open)
        open = QApplication::activeModalWidget();
    if (!open || open == Window)
        return false;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(open, &escape);
    if (open->isVisible()) {
        if (auto* dialog = qobject_cast<QDialog*>(open))
            dialog->reject();
        else
            open->close();
    }
    return true;
}

} // namespace

TQuitSignals::TQuitSignals(QWidget* Window) : FWindow(Window)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Exception(std::string("Cannot watch for the signals to quit: ") + std::strerror(errno));
    FReadEnd = ends[0];
    writeEnd = ends[1];
    FNotifier = new QSocketNotifier(FReadEnd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TQuitSignals::Received);
    FRetry.setSingleShot(true);
    FRetry.setInterval(kRetryMs);
    connect(&FRetry, &QTimer::timeout, this, &TQuitSignals::CloseWindow);
    struct sigaction action {};
    action.sa_handler = RequestQuit;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes of other threads carry on.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kQuitSignals); ++i)
        ::sigaction(kQuitSignals[i], &action, &FFormer[i]);
}

TQuitSignals::~TQuitSignals()
{
    for (std::size_t i = 0; i < std::size(kQuitSignals); ++i)
        ::sigaction(kQuitSignals[i], &FFormer[i], nullptr);
    writeEnd = -1;
    delete FNotifier;
    // The pipe stays open: a handler on another thread may still write to
    // it, and a closed end would send its byte to a file that took the
    // number, or raise SIGPIPE. Both ends close at an exec or the end.
}

void TQuitSignals::Received()
{
    char bytes[64];
    while (::read(FReadEnd, bytes, sizeof bytes) > 0) {
    }
    CloseWindow();
}

void TQuitSignals::CloseWindow()
{
    if (!FWindow)
        return;
    if (DismissModal(FWindow) || QThread::currentThread()->loopLevel() > kOuterLoopLevel) {
        FRetry.start();
        return;
    }
    FWindow->close();
}

} // namespace lumeno
