#include "platform/delay.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>

namespace zenir {

quint32 tickCount()
{
    using namespace std::chrono;
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool delayElapsed(quint32 start, quint32 now, qint32 ms)
{
    return ms <= 0 || quint32(now - start) >= quint32(ms);
}

void Delay(qint32 ms, const std::function<quint32()> &clock)
{
    const quint32 start = clock();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    quint32 now = clock();
    while (!delayElapsed(start, now, ms)) {
        // Sleep in the event loop until an event comes or the rest of the wait is over.
        const qint32 rest = qint32(quint32(ms) - quint32(now - start));
        QEventLoop loop;
        QTimer::singleShot(rest, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        now = clock();
    }
}

} // namespace zenir
