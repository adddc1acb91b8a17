#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

namespace zenir {

enum class SaveFailure { None, Create, Write };

// Replaces the file at path by bytes. The new content goes to a new file beside the old
// one, unbuffered so that no write error (a full disk) goes unnoticed, and is renamed over
// the old file, keeping its permissions, owner and group (where the process may set
// them), only once it is complete. On failure the old file
// is as it was and error holds the system's text.
// Without any write bit a file or folder is read-only for everyone, as the read-only
// attribute is on Windows; root, whom the system would let write, included. A file is
// replaced by a new one in its folder, so the folder must take writes too.
bool folderTakesWrites(const QFileInfo &info);
// An existing regular file that may be replaced by the rules above.
bool mayReplace(const QFileInfo &info);

SaveFailure saveWholeFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace zenir
