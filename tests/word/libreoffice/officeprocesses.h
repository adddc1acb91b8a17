#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QThread>
#include <csignal>
#include <functional>

namespace zenir::lotest {

// Whether every thread of a process has stopped (or ended).
inline bool stopped(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        const char state = close >= 0 && close + 2 < text.size() ? text[close + 2] : 'Z';
        if (state != 'T' && state != 't' && state != 'Z' && state != 'X')
            return false;
    }
    return true;
}

// SIGSTOP takes effect a moment after kill() returns (a busy thread stops on its way back to
// user mode): a stopped office is waited for, or a command sent at once may still be answered.
inline void signalAll(const QList<qint64> &pids, int signal)
{
    for (qint64 pid : pids)
        ::kill(pid_t(pid), signal);
    if (signal != SIGSTOP)
        return;
    QElapsedTimer timer;
    timer.start();
    for (qint64 pid : pids)
        while (!stopped(pid) && timer.elapsed() < 5000)
            QThread::msleep(5);
}

// True once done() is, within 5 s (for what processes that have ended leave to others).
inline bool soon(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QThread::msleep(20);
    return done();
}

// Gone, after a moment for the killed processes to be collected.
inline bool goneSoon(const std::function<QList<qint64>()> &processes)
{
    return soon([&] { return processes().isEmpty(); });
}

} // namespace zenir::lotest
