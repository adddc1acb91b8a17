#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

namespace zenir {

enum class SaveFailure { None, Create, Write };

// Without any write bit a file or folder is read-only for everyone, as the read-only
// attribute is on Windows; root, whom the system would let write, included. A save makes
// a file beside the old one, so the folder must take writes too.
bool folderTakesWrites(const QFileInfo &info);
// An existing regular file that may be replaced by the rules above.
bool mayReplace(const QFileInfo &info);

// Puts bytes in the file at path, whole or not at all, by the rules above; a symbolic link
// stays a link and the file it names is written. The new content goes to a new file beside
// the old one, unbuffered so that no write error (a full disk) goes unnoticed, and flushed
// to the disk; that file takes everything the old one had (owner and group, mode, ACL,
// extended attributes) and is renamed over it, and the folder is flushed too. Where the new
// file cannot take them all (the file has other names, another owner that the process may
// not give it, attributes that cannot be set), the old file is written in place instead,
// once a copy of its content is on the disk beside it; a failure then puts the old content
// back, or names the copy. On failure reason holds why, in Russian (fileErrorReason()).
SaveFailure saveWholeFile(const QString &path, const QByteArray &bytes, QString *reason);
// The same, throwing Error on failure with fileFailureText(lead, path, reason).
void saveWholeFileOrThrow(const QString &path, const QByteArray &bytes, const QString &lead);

} // namespace zenir
