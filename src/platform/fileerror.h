#pragma once

#include "platform/readfile.h"

#include <QString>

namespace zenir {

enum class FileAccess { Read, Write };

// Why a file could not be read or written, as one Russian sentence for the line under a
// message's first line ("Cannot open file %s", "Unable to write to %s"...): a read-only
// file or folder, no space left, no such folder, a folder or a device given as the file,
// access denied. systemError is the error number of the call that failed (errno), or 0
// when the program refused by its own rules; what the file system shows of the file and
// its folder tells the rest.
QString fileErrorReason(const QString &path, FileAccess access, int systemError = 0);

// The Russian sentence for an error number of the system (errno): the system's own text is
// English under the C locale. One the program does not expect gets a sentence with the number.
QString systemErrorReason(int error);

// The message: firstLine, then the reason on a line of its own.
QString fileErrorText(const QString &firstLine, const QString &path, FileAccess access,
                      int systemError = 0);

// Why readRegularFile() gave failure for path: fileErrorReason()'s words for a file that
// does not open or is no regular file, its error after a Russian lead for a failed read, and
// tooLarge for a file over the limit (what the limit is for is the caller's to say).
QString readFailureReason(ReadFailure failure, const QString &path, const QString &systemError,
                          const QString &tooLarge);

// The message for a file that could not be read or written: lead with %1 for the file's
// name as shown, then the reason on a line of its own.
QString fileFailureText(const QString &lead, const QString &path, const QString &reason);

#ifdef Q_OS_WIN
// The system's own text for a Windows error code (GetLastError(), an HRESULT); empty when
// it has none.
QString systemErrorText(unsigned long code);
#endif

} // namespace zenir
