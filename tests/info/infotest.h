#pragma once

#include "platform/error.h"
#include "support/modal.h"
#include "word/wordbasic.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <functional>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/utsname.h>
#endif

namespace zenir {

// A word processor that answers AppInfo from a table and remembers what it was asked.
class FakeWordBasic : public WordBasic
{
public:
    QMap<int, QVariant> appInfo; // argument -> answer
    int failingArgument = 0;     // AppInfo with this argument fails
    QList<int> asked;

    QVariant call(const QByteArray &command, const QList<WordBasicArg> &args) override
    {
        if (command != "AppInfo" || args.size() != 1 || !args[0].name.isEmpty() ||
            args[0].value.typeId() != QMetaType::Int)
            throw Error(QStringLiteral("Unexpected call ") + QString::fromLatin1(command));
        const int what = args[0].value.toInt();
        asked.append(what);
        if (what == failingArgument)
            throw Error(QStringLiteral("The word processor has gone"));
        return appInfo.value(what);
    }
};

// This machine's figures, read past the program's own code. The system and its version as the
// About box names them: on Windows the version word's two low bytes, elsewhere the leading
// "major.minor" of the kernel's release (uname).
inline QString thisSystemVersion()
{
#ifdef Q_OS_WIN
    const DWORD word = GetVersion();
    return QStringLiteral("WINDOWS ' %1.%2").arg(LOBYTE(LOWORD(word))).arg(HIBYTE(LOWORD(word)));
#else
    utsname name{};
    if (uname(&name) != 0)
        return {};
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)"))
                                          .match(QString::fromLatin1(name.release));
    return QStringLiteral("Linux ' %1.%2").arg(m.captured(1), m.captured(2));
#endif
}

// The physical memory in whole kibibytes, in decimal: Windows' memory status, or the
// MemTotal line of /proc/meminfo, which the kernel writes in kibibytes.
inline QString thisMachineMemoryKib()
{
#ifdef Q_OS_WIN
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return {};
    return QString::number((status.ullTotalPhys + 512) / 1024);
#else
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return {};
    return QRegularExpression(QStringLiteral("^MemTotal:\\s+(\\d+) kB$"),
                              QRegularExpression::MultilineOption)
        .match(QString::fromLatin1(meminfo.readAll()))
        .captured(1);
#endif
}

} // namespace zenir
