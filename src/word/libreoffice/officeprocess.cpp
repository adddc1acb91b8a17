/*
 * Starts a program with posix_spawn and follows its end through waitpid. The constructor fills
 * m_pid; hasEnded polls without blocking, while kill and the destructor's detached thread wait. A
 * child can be reaped only once, so m_ended records that and keeps later calls from waiting for
 * the same pid again.
 */
#include "word/libreoffice/officeprocess.h"

#include "platform/error.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace zenir::lo {

OfficeProcess::OfficeProcess(const QString &program, const QStringList &arguments)
{
    const QByteArray programBytes = program.toLocal8Bit();
    std::vector<QByteArray> argBytes;
    argBytes.push_back(programBytes);
    for (const QString &a : arguments)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    // The pointers aim into argBytes, so they are taken only once that vector has stopped growing.
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A session of its own: the office survives a closed terminal, and a failed start
    // can be ended together with the processes it started.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    const int rc =
        posix_spawn(&m_pid, programBytes.constData(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (rc != 0)
        throw Error(QStringLiteral("Невозможно запустить %1: %2")
                        .arg(program, QString::fromLocal8Bit(std::strerror(rc))));
}

OfficeProcess::~OfficeProcess()
{
    if (m_ended || m_pid <= 0)
        return;
    // The office goes on running; someone must still collect it when it ends.
    std::thread([pid = m_pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

bool OfficeProcess::hasEnded()
{
    if (m_ended)
        return true;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        m_ended = true;
        // An end by signal gives a nonzero code, as shells report it: SIGKILL, signal 9, becomes
        // 128 + 9 = 137.
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (r < 0 && errno == ECHILD) {
        // No child is left to wait for, so its status cannot be learned and m_exitCode stays 0.
        m_ended = true;
    }
    return m_ended;
}

void OfficeProcess::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(-m_pid, SIGKILL); // the whole session started with it
    // The group is signalled even when the first process has been reaped, as its children may
    // remain; only an unreaped one is waited for.
    if (!m_ended) {
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_ended = true;
        m_exitCode = 128 + SIGKILL;
    }
}

} // namespace zenir::lo
