#pragma once

// Ends a start-up probe at the first paint of the window it watches, printing
// "painted <peak resident KiB>" for the start-up harness.
#include <QEvent>
#include <QObject>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("painted %ld\n", usage.ru_maxrss);
            std::fflush(stdout);
            _exit(0);
        }
        return QObject::eventFilter(watched, event);
    }
};
