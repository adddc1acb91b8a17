#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#ifndef Q_OS_WIN
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace zenir {

#ifdef Q_OS_WIN
// Windows mounts no file system for a test: the tests that need one skip themselves there.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &) {}
    bool mounted() const { return false; }
};
#else

// A small file system that fills up, mounted for the test's duration (root only).
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        m_mounted = ::geteuid() == 0 &&
                    ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

#endif

} // namespace zenir
