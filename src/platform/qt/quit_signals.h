#pragma once
// A logout, a shutdown or Ctrl+C in the terminal (SIGTERM, SIGHUP, SIGINT)
// closes the program's window as its user would: running saves finish or
// are asked about, and settings are written. The handler only writes a byte
// to a pipe, which the main thread's event loop reads before it closes the
// window. An open modal dialog, message box or menu is closed first, as by
// Esc, and the window closes once the code that opened it has carried on.
// A signal that comes while the close waits for a save asks again; the
// program still ends once the save is done.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <csignal>

class QSocketNotifier;
class QWidget;

namespace lumeno {

class TQuitSignals : public QObject {
public:
    // Window is the one whose close ends the program. One object at a time,
    // for the program's run: its end gives the signals back their former
    // handling and leaves its pipe open.
    explicit TQuitSignals(QWidget* Window);
    ~TQuitSignals() override;
    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

private:
    void Received();
    // Closes the window from the application's own loop, with no modal
    // window open, and puts the close off until then.
    void CloseWindow();

    QPointer<QWidget> FWindow;
    int FReadEnd = -1;
    QSocketNotifier* FNotifier = nullptr;
    QTimer FRetry;
    // The former handling of SIGTERM, SIGHUP and SIGINT.
    struct sigaction FFormer[3]{};
};

} // namespace lumeno
