#pragma once

#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace zenir::lo {

// An office process started by us in a session of its own, its output discarded.
// The process outlives this object (the user keeps working in Writer after the program
// has ended); only a start that fails is killed.
class OfficeProcess
{
public:
    // Throws Error when the program cannot be run.
    OfficeProcess(const QString &program, const QStringList &arguments);
    ~OfficeProcess();

    OfficeProcess(const OfficeProcess &) = delete;
    OfficeProcess &operator=(const OfficeProcess &) = delete;

    pid_t pid() const { return m_pid; }

    // True once the process has ended (it is then reaped). A process that hands its
    // request to an office already running for the same profile ends at once with 0.
    bool hasEnded();
    int exitCode() const { return m_exitCode; }

    // Ends the process and everything it started, at once.
    void kill();

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_exitCode = 0;
};

} // namespace zenir::lo
