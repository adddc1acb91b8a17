#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace zenir {

// The operating system's name and the major and minor number of its version:
// "WINDOWS" and the version word's two low bytes on Windows, the kernel's name
// and release elsewhere ("Linux", 6, 1 on a 6.1 kernel).
struct SystemVersion
{
    QByteArray name;
    int major = 0;
    int minor = 0;
};

SystemVersion systemVersion();

// The leading "major.minor" of a kernel release such as "6.1.0-18-amd64";
// numbers that are missing or not numbers count as 0.
SystemVersion parseKernelRelease(QByteArrayView name, QByteArrayView release);

// Physical memory in bytes. 64-bit, so that machines with 4 GiB and more are
// reported right.
struct MemoryStatus
{
    quint64 totalPhys = 0;
    quint64 availPhys = 0;
};

MemoryStatus memoryStatus();

// The MemTotal and MemAvailable lines of /proc/meminfo (in kB) as bytes.
// A missing line leaves its figure at 0.
MemoryStatus parseMeminfo(QByteArrayView text);

} // namespace zenir
