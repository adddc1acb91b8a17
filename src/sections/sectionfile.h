#pragma once

#include <QByteArray>
#include <QString>

namespace zenir {

// Section files: plain Windows-1251 text, lines separated by CR LF (other encodings are read).

// A section file larger than this is refused: a section is text a person writes.
inline constexpr qint64 maxSectionFileSize = 16 * 1024 * 1024;

// The file's whole text with every line break (CR LF, lone CR, lone LF) as CR LF. A file
// that starts with a UTF-8 or UTF-16 byte-order mark (what editors save as "Unicode") is
// read as such and converted to the code page; one without a mark is read in the encoding
// detectEncoding() finds (UTF-8, KOI8-R or DOS 866 besides the code page's own) and converted.
// loss (if given) receives a message naming the file when characters had no place in the code
// page, and for every conversion of a file without a mark; else it is emptied.
// Throws "Cannot open file %s" when the file cannot be opened (with a line that says so for
// a folder), a message of its own for a device, FIFO or socket (refused without waiting),
// for a file larger than maxSectionFileSize and for a file holding NUL characters (no text
// does; a memo would lose them), the system's text when reading fails later.
QByteArray readSectionFile(const QString &path, QString *loss = nullptr);

// Writes exactly the text (line breaks as CR LF, nothing added; an empty text gives
// 0 bytes) by saveWholeFile(): whole or not at all, keeping the old file's attributes.
// Throws "Cannot create file %s" and the reason on a second line when the file cannot be
// written (a file or folder without any write bit counts as read-only, for root too).
void writeSectionFile(const QString &path, const QByteArray &text);

// CR LF, lone CR and lone LF each as CR LF.
QByteArray normalizeLineBreaks(const QByteArray &text);

// True for an existing file; false for a folder and for an empty path.
bool fileExists(const QString &path);

} // namespace zenir
