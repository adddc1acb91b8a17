#include "platform/savefile.h"

#include <QFile>
#include <QSaveFile>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zenir {
namespace {

#ifndef Q_OS_WIN
// The new file takes the old one's owner and group, where the process may give them
// (root may; an owner may give a group of its own), so that a save by another user,
// root above all, does not take the file from its owner.
void keepOwner(int fd, const struct stat &old)
{
    struct stat now
    {
    };
    if (fd < 0 || ::fstat(fd, &now) != 0)
        return;
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid)
        return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0)
        return;
    ::fchmod(fd, old.st_mode & 07777); // a change of owner may clear the set-id bits
}
#endif

constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

} // namespace

bool folderTakesWrites(const QFileInfo &info)
{
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() && (folder.permissions() & anyWrite) && folder.isWritable();
}

bool mayReplace(const QFileInfo &info)
{
    return info.isFile() && (info.permissions() & anyWrite) && info.isWritable() &&
           folderTakesWrites(info);
}

SaveFailure saveWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
#ifndef Q_OS_WIN
    struct stat old
    {
    };
    const bool replacing =
        ::stat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode);
#endif

    // A buffered QSaveFile loses an error of its last flush and commits a cut file.
    QSaveFile file(path);
    const auto fail = [&](SaveFailure how) {
        if (error)
            *error = file.errorString();
        return how;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(SaveFailure::Create);
#ifndef Q_OS_WIN
    if (replacing)
        keepOwner(file.handle(), old); // Windows files keep no owner of ours to carry over
#endif
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return fail(SaveFailure::Write);
        done += written;
    }
    if (!file.commit())
        return fail(SaveFailure::Write);
    return SaveFailure::None;
}

} // namespace zenir
