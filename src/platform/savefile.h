#pragma once

#include <QByteArray>
#include <QString>

namespace zenir {

enum class SaveFailure { None, Create, Write };

// Replaces the file at path by bytes. The new content goes to a new file beside the old
// one, unbuffered so that no write error (a full disk) goes unnoticed, and is renamed over
// the old file, keeping its permissions, owner and group (where the process may set
// them), only once it is complete. On failure the old file
// is as it was and error holds the system's text.
SaveFailure saveWholeFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace zenir
