#pragma once

#include <QtGlobal>
#include <csignal>
#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

namespace zenir {

#ifdef Q_OS_WIN
// Windows has no limit of this kind: the tests that need one skip themselves there.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64) {}
    bool active() const { return false; }
};
#else

// While it lives, files may grow no larger than the given size, as on a full disk:
// a write past it fails instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        small.rlim_cur = bytes;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active() const { return m_active; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

#endif

} // namespace zenir
