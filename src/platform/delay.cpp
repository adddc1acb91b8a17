#include "platform/delay.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zenir {
namespace {

// Where there is no event loop, a wait sleeps on this until woken or its slice is over.
std::mutex wakeMutex;
std::condition_variable woken;
quint64 wakeCount = 0;

quint64 wakesSoFar()
{
    const std::lock_guard lock(wakeMutex);
    return wakeCount;
}

} // namespace

quint32 tickCount()
{
    using namespace std::chrono;
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool delayElapsed(quint32 start, quint32 now, qint32 ms)
{
    return ms <= 0 || quint32(now - start) >= quint32(ms);
}

WaitEnd waitInEvents(qint32 ms, const std::function<bool()> &done,
                     const std::function<bool()> &cancelled, const std::function<quint32()> &clock)
{
    const quint32 start = clock();
    QCoreApplication *app = QCoreApplication::instance();
    const bool events = app && QThread::currentThread() == app->thread();
    if (events)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (;;) {
        // Read before done() is asked: a wake that comes after it is not missed.
        const quint64 seen = events ? 0 : wakesSoFar();
        if (done && done())
            return WaitEnd::Done;
        if (cancelled && cancelled())
            return WaitEnd::Cancelled;
        const quint32 now = clock();
        if (delayElapsed(start, now, ms))
            return WaitEnd::TimedOut;
        // Until an event comes, the rest of the wait is over, or it is time to ask
        // cancelled() again.
        qint32 slice = qint32(quint32(ms) - quint32(now - start));
        if (cancelled)
            slice = qMin(slice, 50);
        if (events) {
            QEventLoop loop;
            QTimer::singleShot(slice, Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        } else {
            std::unique_lock lock(wakeMutex);
            woken.wait_for(lock, std::chrono::milliseconds(slice),
                           [&] { return wakeCount != seen; });
        }
    }
}

void wakeWait()
{
    {
        const std::lock_guard lock(wakeMutex);
        ++wakeCount;
    }
    woken.notify_all();
    if (QCoreApplication *app = QCoreApplication::instance())
        if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance(app->thread()))
            d->wakeUp();
}

void Delay(qint32 ms, const std::function<quint32()> &clock)
{
    waitInEvents(ms, {}, {}, clock);
}

} // namespace zenir
