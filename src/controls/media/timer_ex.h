#pragma once
// A timer that ticks either from a Qt timer on its own thread or from a
// worker thread that sleeps for the interval; the worker keeps ticking while
// the main thread sits in a modal loop. The worker lives as long as the
// threaded mode and is joined when it ends.

#include "platform/exception.h"
#include "platform/types.h"

#include <QObject>

#include <memory>

class QTimer;

namespace lumeno {

LUMENO_DECLARE_EXCEPTION(EOutOfResources, Exception);

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

struct TTimerThread;

class TTimerEx : public QObject, public TObject {
    Q_OBJECT
public:
    explicit TTimerEx(QObject* parent = nullptr);
    ~TTimerEx() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned value);
    bool Threaded() const { return threaded_; }
    void SetThreaded(bool value);
    TThreadPriority ThreadPriority() const { return priority_; }
    void SetThreadPriority(TThreadPriority value);
    // In threaded mode, tick on the worker itself instead of the main
    // thread; the handler must then leave widgets alone.
    bool ThreadSafe() const { return threadSafe_; }
    void SetThreadSafe(bool value);
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    void SetOnTimer(TNotifyEvent value);

private:
    friend struct TTimerThread;

    bool Running() const;
    void Tick();
    void UpdateTimer();
    void StopMechanisms();
    void SwitchMechanism();
    void StartMechanism();
    void StopWorker();
    void PublishState();

    bool enabled_ = true;
    unsigned interval_ = 1000;
    bool threaded_ = false;
    TThreadPriority priority_ = TThreadPriority::tpNormal;
    bool threadSafe_ = false;
    TNotifyEvent onTimer_;

    QTimer* windowTimer_ = nullptr;
    std::unique_ptr<TTimerThread> worker_; // none when no worker thread exists
};

} // namespace lumeno
