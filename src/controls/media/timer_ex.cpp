#include "controls/media/timer_ex.h"

#include "platform/qt/main_thread_call.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace lumeno {

namespace {

// Linux niceness is per thread; raising priority needs privileges, and a
// refusal leaves the thread as it was.
void ApplyPriority(TThreadPriority priority)
{
    static constexpr int nice[] = {19, 10, 5, 0, -5, -10, -15};
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice[static_cast<int>(priority)]);
}

} // namespace

// The worker thread and what it shares with its timer, which joins it before
// it goes: the thread may reach the timer throughout.
struct TTimerThread {
    explicit TTimerThread(TTimerEx& owner) : thread([this, &owner] { Run(owner); }) {}

    void Run(TTimerEx& owner);

    std::mutex mutex;
    std::condition_variable wake;
    unsigned interval = 0;
    TThreadPriority priority = TThreadPriority::tpNormal;
    bool threadSafe = false;
    TNotifyEvent onTimer;
    bool suspended = true;
    bool terminated = false;
    std::uint64_t generation = 0; // changes on every suspension, restarting the sleep
    TMainThreadCall gate;
    std::thread thread; // last: it starts once the rest is there
};

void TTimerThread::Run(TTimerEx& owner)
{
    std::unique_lock lock(mutex);
    TThreadPriority applied = priority;
    ApplyPriority(applied);
    while (!terminated) {
        wake.wait(lock, [&] { return terminated || !suspended; });
        if (terminated)
            break;
        if (priority != applied)
            ApplyPriority(applied = priority);
        const std::uint64_t started = generation;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval);
        if (wake.wait_until(lock, deadline, [&] { return terminated || suspended || generation != started; }))
            continue;
        const bool onWorker = threadSafe;
        const TNotifyEvent handler = onTimer;
        lock.unlock();
        if (!onWorker)
            // Like a synchronised call: the next sleep starts once the tick ran.
            gate.Synchronize([&owner] { owner.Tick(); });
        else if (handler)
            handler(&owner);
        lock.lock();
    }
}

TTimerEx::TTimerEx(QObject* parent) : QObject(parent) {}

void TTimerEx::Tick()
{
    if (!Running())
        return;
    // The handler may free this timer.
    const TNotifyEvent handler = onTimer_;
    handler(this);
}

TTimerEx::~TTimerEx()
{
    StopWorker();
}

bool TTimerEx::Running() const
{
    return interval_ != 0 && enabled_ && onTimer_;
}

void TTimerEx::SetEnabled(bool value)
{
    if (value == enabled_)
        return;
    enabled_ = value;
    UpdateTimer();
}

void TTimerEx::SetInterval(unsigned value)
{
    if (value == interval_)
        return;
    interval_ = value;
    UpdateTimer();
}

void TTimerEx::SetThreaded(bool value)
{
    if (value == threaded_)
        return;
    threaded_ = value;
    UpdateTimer();
}

void TTimerEx::SetThreadPriority(TThreadPriority value)
{
    if (value == priority_)
        return;
    priority_ = value;
    if (threaded_)
        UpdateTimer();
}

void TTimerEx::SetThreadSafe(bool value)
{
    threadSafe_ = value;
    PublishState();
}

void TTimerEx::SetOnTimer(TNotifyEvent value)
{
    onTimer_ = std::move(value);
    UpdateTimer();
}

void TTimerEx::UpdateTimer()
{
    StopMechanisms();
    SwitchMechanism();
    if (Running())
        StartMechanism();
}

void TTimerEx::StopMechanisms()
{
    if (worker_) {
        {
            std::lock_guard lock(worker_->mutex);
            worker_->suspended = true;
            ++worker_->generation;
        }
        worker_->wake.notify_all();
    }
    if (windowTimer_)
        windowTimer_->stop();
}

void TTimerEx::SwitchMechanism()
{
    if (threaded_) {
        delete windowTimer_;
        windowTimer_ = nullptr;
        if (!worker_) {
            worker_ = std::make_unique<TTimerThread>(*this);
            PublishState();
        }
    } else {
        StopWorker();
        if (!windowTimer_) {
            windowTimer_ = new QTimer(this);
            windowTimer_->setTimerType(Qt::PreciseTimer);
            connect(windowTimer_, &QTimer::timeout, this, &TTimerEx::Tick);
        }
    }
}

void TTimerEx::StartMechanism()
{
    if (worker_) {
        PublishState();
        {
            std::lock_guard lock(worker_->mutex);
            worker_->suspended = false;
        }
        worker_->wake.notify_all();
        return;
    }
    if (!QAbstractEventDispatcher::instance(thread()))
        throw EOutOfResources("No More Timers Available");
    windowTimer_->start(static_cast<int>(std::min<unsigned>(interval_, INT32_MAX)));
}

// A tick the worker runs on its own thread is waited for; one it handed to
// this thread is dropped.
void TTimerEx::StopWorker()
{
    if (!worker_)
        return;
    worker_->gate.Cancel();
    {
        std::lock_guard lock(worker_->mutex);
        worker_->terminated = true;
    }
    worker_->wake.notify_all();
    worker_->thread.join();
    worker_.reset();
}

void TTimerEx::PublishState()
{
    if (!worker_)
        return;
    std::lock_guard lock(worker_->mutex);
    worker_->interval = interval_;
    worker_->priority = priority_;
    worker_->threadSafe = threadSafe_;
    worker_->onTimer = onTimer_;
}

} // namespace lumeno
