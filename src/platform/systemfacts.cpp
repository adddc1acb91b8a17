#include "platform/systemfacts.h"

#include <QFile>
#include <limits>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#endif

namespace zenir {
namespace {

// Decimal digits at pos; pos moves past them. No digits gives 0.
int leadingNumber(QByteArrayView text, qsizetype &pos)
{
    qint64 value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = qMin<qint64>(value * 10 + (text[pos] - '0'), std::numeric_limits<int>::max());
        ++pos;
    }
    return int(value);
}

} // namespace

SystemVersion parseKernelRelease(QByteArrayView name, QByteArrayView release)
{
    SystemVersion v;
    v.name = name.toByteArray();
    qsizetype pos = 0;
    v.major = leadingNumber(release, pos);
    if (pos < release.size() && release[pos] == '.') {
        ++pos;
        v.minor = leadingNumber(release, pos);
    }
    return v;
}

MemoryStatus parseMeminfo(QByteArrayView text)
{
    MemoryStatus m;
    const QList<QByteArray> lines = text.toByteArray().split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.first(colon);
        quint64 *target = key == "MemTotal"       ? &m.totalPhys
                          : key == "MemAvailable" ? &m.availPhys
                                                  : nullptr;
        if (!target)
            continue;
        bool ok = false;
        QByteArray value = line.sliced(colon + 1).trimmed();
        if (value.endsWith("kB"))
            value.chop(2);
        const quint64 kib = value.trimmed().toULongLong(&ok);
        if (ok)
            *target = kib * 1024;
    }
    return m;
}

#ifdef Q_OS_WIN

SystemVersion systemVersion()
{
    const DWORD word = GetVersion();
    return {QByteArrayLiteral("WINDOWS"), int(word & 0xFF), int((word >> 8) & 0xFF)};
}

MemoryStatus memoryStatus()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return {};
    return {status.ullTotalPhys, status.ullAvailPhys};
}

#else

SystemVersion systemVersion()
{
    struct utsname names
    {
    };
    if (uname(&names) != 0)
        return {};
    return parseKernelRelease(names.sysname, names.release);
}

MemoryStatus memoryStatus()
{
    // MemAvailable counts the reclaimable cache as available, as Windows does;
    // sysinfo's free figure would not.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        const MemoryStatus m = parseMeminfo(meminfo.readAll());
        if (m.totalPhys && m.availPhys)
            return m;
    }
    struct sysinfo info
    {
    };
    if (sysinfo(&info) != 0)
        return {};
    const quint64 unit = info.mem_unit ? info.mem_unit : 1;
    return {quint64(info.totalram) * unit, quint64(info.freeram + info.bufferram) * unit};
}

#endif

} // namespace zenir
