#pragma once

#include <QtGlobal>
#include <functional>

namespace zenir {

// A millisecond counter of 32 bits; it wraps around about every 49 days.
quint32 tickCount();

// Whether a wait begun at start for ms milliseconds is over at now, the counter's
// wrap-around included. A count of 0 or less is over at once.
bool delayElapsed(quint32 start, quint32 now, qint32 ms);

// Processes pending events at least once, then waits for events until ms milliseconds
// have passed, so the window repaints and stays responsive without spinning a core.
void Delay(qint32 ms, const std::function<quint32()> &clock = tickCount);

} // namespace zenir
