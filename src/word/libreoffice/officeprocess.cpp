#include "word/libreoffice/officeprocess.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace zenir::lo {
namespace {

// A folder for the office's temporary files: what a killed office leaves there goes with it.
QString makeTempDir()
{
    QByteArray path = QFile::encodeName(QDir::tempPath() + QStringLiteral("/zenir-office-XXXXXX"));
    return mkdtemp(path.data()) ? QFile::decodeName(path) : QString();
}

// An office that quits removes its pipe itself; one that ends with 0 at once has handed its
// request to an office already running, which may accept on that pipe now.
void removeLeftovers(const QString &tempDir, const QStringList &sockets, int exitCode)
{
    if (!tempDir.isEmpty())
        QDir(tempDir).removeRecursively();
    if (exitCode == 0)
        return;
    for (const QString &socket : sockets) {
        // Only a socket: nothing else of that name is the office's.
        struct stat info
        {
        };
        const QByteArray path = QFile::encodeName(socket);
        if (::lstat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode))
            ::unlink(path.constData());
    }
}

// Why a program could not be run, in Russian: the system's own text is in the language of
// its locale, which is often none.
QString spawnFailure(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("файл не найден");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет права на запуск");
    case ENOEXEC:
        return QStringLiteral("файл не является программой");
    case ENOMEM:
    case EAGAIN:
        return QStringLiteral("не хватает памяти");
    default:
        return QStringLiteral("ошибка системы номер %1").arg(error);
    }
}

} // namespace

int startOfficeWatcher(const QString &pipeName)
{
    Dl_info module{};
    if (::dladdr(reinterpret_cast<void *>(&startOfficeWatcher), &module) == 0 || !module.dli_fname)
        return -1;
    QByteArray program =
        QFile::encodeName(QFileInfo(QFile::decodeName(module.dli_fname)).absolutePath() +
                          QStringLiteral("/zenir-officewatch"));
    QByteArray pipe = pipeName.toLocal8Bit();
    // The watcher reads its input until the end, which comes when the last copy of the other
    // end closes: this program's, as no other program gets one.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    char *argv[] = {program.data(), pipe.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.constData(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (rc != 0) {
        ::close(ends[1]);
        return -1;
    }
    // Collected should it end before this program does.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return ends[1];
}

QString officePipeFile(const QString &pipeName)
{
    return QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(uint(::getuid())).arg(pipeName);
}

PipeCheck checkOfficePipe(const QString &pipeFile)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(pipeFile).constData(), &info) != 0)
        return {errno != ENOENT,
                errno == ENOENT ? QString() : QStringLiteral("файл %1 не читается").arg(pipeFile)};
    if (!S_ISSOCK(info.st_mode))
        return {true, QStringLiteral("%1 не сокет").arg(pipeFile)};
    if (info.st_uid != ::getuid())
        return {true, QStringLiteral("сокет %1 принадлежит другому пользователю (uid %2)")
                          .arg(pipeFile)
                          .arg(info.st_uid)};
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return {true, QStringLiteral("к сокету %1 может подключиться не только владелец (права %2)")
                          .arg(pipeFile)
                          .arg(info.st_mode & 0777, 3, 8, QLatin1Char('0'))};
    return {true, {}};
}

OfficeProcess::OfficeProcess(const QString &program, const QStringList &arguments,
                             const QStringList &leftovers)
    : m_tempDir(makeTempDir()), m_leftovers(leftovers)
{
    const QByteArray programBytes = program.toLocal8Bit();
    std::vector<QByteArray> argBytes;
    argBytes.push_back(programBytes);
    for (const QString &a : arguments)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The program's environment, TMPDIR naming the office's own folder.
    QByteArray tmpdir = "TMPDIR=" + QFile::encodeName(m_tempDir);
    std::vector<char *> envp;
    for (char **e = environ; *e; ++e)
        if (m_tempDir.isEmpty() || std::strncmp(*e, "TMPDIR=", 7) != 0)
            envp.push_back(*e);
    if (!m_tempDir.isEmpty())
        envp.push_back(tmpdir.data());
    envp.push_back(nullptr);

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
    // The office makes its pipe with the umask it starts with; under a umask of 002 and a
    // primary group shared with others, they could connect and drive it. posix_spawn has no
    // umask of its own to give: the child takes ours for the moment of the start (a file this
    // process makes meanwhile is only the more private for it).
    const mode_t umask = ::umask(077);
    const int rc =
        posix_spawn(&m_pid, programBytes.constData(), &actions, &attr, argv.data(), envp.data());
    ::umask(umask);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        removeLeftovers(m_tempDir, {}, 0);
        throw Error(QStringLiteral("Невозможно запустить %1: %2").arg(program, spawnFailure(rc)));
    }
}

OfficeProcess::~OfficeProcess()
{
    if (m_ended || m_pid <= 0)
        return;
    // The office goes on running; someone must still collect it when it ends, and remove
    // what it leaves.
    std::thread([pid = m_pid, dir = m_tempDir, sockets = m_leftovers] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        removeLeftovers(dir, sockets, WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }).detach();
}

void OfficeProcess::ended(int exitCode)
{
    m_ended = true;
    m_exitCode = exitCode;
    removeLeftovers(m_tempDir, m_leftovers, exitCode);
}

bool OfficeProcess::hasEnded()
{
    if (m_ended)
        return true;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid)
        ended(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    else if (r < 0 && errno == ECHILD)
        ended(0);
    return m_ended;
}

void OfficeProcess::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(-m_pid, SIGKILL); // the whole session started with it
    if (!m_ended) {
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        ended(128 + SIGKILL);
    }
}

} // namespace zenir::lo
