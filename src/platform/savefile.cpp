#include "platform/savefile.h"

#include <QSaveFile>

namespace zenir {
namespace {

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
    // A buffered QSaveFile loses an error of its last flush and commits a cut file.
    QSaveFile file(path);
    const auto fail = [&](SaveFailure how) {
        if (error)
            *error = file.errorString();
        return how;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(SaveFailure::Create);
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
