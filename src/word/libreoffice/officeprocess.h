#pragma once

#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace zenir::lo {

// An office process started by us in a session of its own, its output discarded, with a
// temporary folder of its own (TMPDIR) for the files it keeps while it runs, and the umask
// 077: the pipe it accepts on, and every file it makes, are the user's alone.
// The process outlives this object (the user keeps working in Writer after the program
// has ended); only a start that fails is killed. Once the process has ended, as far as this
// program sees it, its folder goes, and, unless it ended with 0, so do the sockets named by
// leftovers (what a killed office cannot remove itself, such as the pipe it accepted on).
class OfficeProcess
{
public:
    // Throws Error when the program cannot be run.
    OfficeProcess(const QString &program, const QStringList &arguments,
                  const QStringList &leftovers = {});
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
    void ended(int exitCode);

    pid_t m_pid = -1;
    bool m_ended = false;
    int m_exitCode = 0;
    QString m_tempDir; // empty when none could be made: the office then uses the usual one
    QStringList m_leftovers;
};

// Starts the watcher of an office accepting on pipeName (zenir-officewatch, beside this module),
// which stands in for this program's connection once the program has let go of the office:
// it then ends the office as soon as the office shows no window. The program lets go when it
// closes the descriptor answered (-1 when no watcher could be started), or when it ends in
// whatever way.
int startOfficeWatcher(const QString &pipeName);

// The socket file of the pipe an office accepts on (name=pipeName), as the office makes it.
QString officePipeFile(const QString &pipeName);

// Whether a pipe's socket file is the user's alone: a socket that belongs to the user and
// that nobody else may connect to (connecting needs write access to it). The office makes
// it with its umask, which OfficeProcess makes private; /tmp being sticky, nobody else can
// put another in its place once it is there.
struct PipeCheck
{
    bool exists = false;
    QString problem; // in Russian; empty when it is the user's alone or not there yet
};
PipeCheck checkOfficePipe(const QString &pipeFile);

} // namespace zenir::lo
