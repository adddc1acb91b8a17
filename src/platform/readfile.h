#pragma once

#include <QByteArray>
#include <QString>

namespace zenir {

enum class ReadFailure {
    None,
    Open,       // missing, a folder, or access denied
    NotRegular, // a device, FIFO or socket
    TooLarge,   // more than the limit
    Read,       // the system failed while reading
};

// Reads a whole regular file of at most maxSize bytes into bytes. Nothing but a regular
// file is read, and nothing waits: a device, FIFO or socket is refused from what the file
// system says of it, and the file is opened without blocking and checked again once open,
// so a name that changes in between cannot make the read hang or run without end. On a
// read failure error holds why, in Russian (on Windows the system's own text, in the
// system's language).
ReadFailure readRegularFile(const QString &path, qint64 maxSize, QByteArray *bytes, QString *error);

} // namespace zenir
