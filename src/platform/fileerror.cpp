#include "platform/fileerror.h"

#include "platform/startfolder.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zenir {
namespace {

constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

// A file or folder without any write bit is read-only, as with the read-only attribute on
// Windows; one with write bits for others only is closed to this user.
QString notWritable(const QFileInfo &info, const QString &readOnly, const QString &denied)
{
    if (!(info.permissions() & anyWrite))
        return readOnly;
    return info.isWritable() ? QString() : denied;
}

} // namespace

QString fileErrorReason(const QString &path, FileAccess access, int systemError)
{
    switch (systemError) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("На диске нет свободного места.");
    case EFBIG:
        return QStringLiteral("Файл стал бы больше, чем позволяют диск или система.");
#ifdef EROFS
    case EROFS:
        return QStringLiteral("Диск доступен только для чтения.");
#endif
    case EIO:
        return QStringLiteral("Ошибка ввода-вывода: диск неисправен или отключён.");
    case ENAMETOOLONG:
        return QStringLiteral("Слишком длинное имя файла.");
    default:
        break;
    }

    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (info.isDir())
        return QStringLiteral("Это папка, а не файл.");
    if (info.exists() && !info.isFile())
        return QStringLiteral("Это не обычный файл, а устройство, канал или сокет.");
    if (!folder.isDir())
        return QStringLiteral("Нет такой папки.");
    if (access == FileAccess::Write) {
        if (info.exists())
            if (const QString why = notWritable(info, QStringLiteral("Файл только для чтения."),
                                                QStringLiteral("Нет прав на запись в этот файл."));
                !why.isEmpty())
                return why;
        if (const QString why = notWritable(folder, QStringLiteral("Папка только для чтения."),
                                            QStringLiteral("Нет прав на запись в эту папку."));
            !why.isEmpty())
            return why;
    } else {
        if (!info.exists())
            return QStringLiteral("Нет такого файла.");
        if (!info.isReadable())
            return QStringLiteral("Нет прав на чтение этого файла.");
    }
    if (systemError == 0 || systemError == EACCES || systemError == EPERM)
        return QStringLiteral("Доступ запрещён.");
    QString text = QString::fromLocal8Bit(std::strerror(systemError)).trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return QStringLiteral("Ошибка системы: %1.").arg(text);
}

QString fileErrorText(const QString &firstLine, const QString &path, FileAccess access,
                      int systemError)
{
    return firstLine + QLatin1Char('\n') + fileErrorReason(path, access, systemError);
}

QString readFailureReason(ReadFailure failure, const QString &path, const QString &systemError,
                          const QString &tooLarge)
{
    switch (failure) {
    case ReadFailure::TooLarge:
        return tooLarge;
    case ReadFailure::Read:
        return QStringLiteral("Ошибка чтения: %1").arg(systemError);
    case ReadFailure::None:
    case ReadFailure::Open:
    case ReadFailure::NotRegular:
        break;
    }
    return fileErrorReason(path, FileAccess::Read);
}

QString fileFailureText(const QString &lead, const QString &path, const QString &reason)
{
    return lead.arg(shownPath(path)) + QLatin1Char('\n') + reason;
}

#ifdef Q_OS_WIN
QString systemErrorText(unsigned long code)
{
    wchar_t *buffer = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(code), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    const QString text = n ? QString::fromWCharArray(buffer, int(n)).trimmed() : QString();
    LocalFree(buffer);
    return text;
}
#endif

} // namespace zenir
