#pragma once

#include <QString>

namespace zenir {

enum class FileAccess { Read, Write };

// Why a file could not be read or written, as one Russian sentence for the line under a
// message's first line ("Cannot open file %s", "Unable to write to %s"...): a read-only
// file or folder, no space left, no such folder, a folder or a device given as the file,
// access denied. systemError is the error number of the call that failed (errno), or 0
// when the program refused by its own rules; what the file system shows of the file and
// its folder tells the rest. The system's own text appears only after a Russian lead.
QString fileErrorReason(const QString &path, FileAccess access, int systemError = 0);

// The message: firstLine, then the reason on a line of its own.
QString fileErrorText(const QString &firstLine, const QString &path, FileAccess access,
                      int systemError = 0);

} // namespace zenir
