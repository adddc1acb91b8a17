#pragma once

#include <QByteArray>
#include <QString>

namespace zenir {

// Section files: plain Windows-1251 text, lines separated by CR LF.

// The file's whole text with every line break (CR LF, lone CR, lone LF) as CR LF.
// Throws "Cannot open file %s" when the file cannot be opened, the system's text
// when reading fails later.
QByteArray readSectionFile(const QString &path);

// Writes exactly the text (line breaks as CR LF, nothing added; an empty text gives
// 0 bytes). The old file is replaced only once the new one is complete.
// Throws "Cannot create file %s" when the file cannot be created.
void writeSectionFile(const QString &path, const QByteArray &text);

// CR LF, lone CR and lone LF each as CR LF.
QByteArray normalizeLineBreaks(const QByteArray &text);

// True for an existing file; false for a folder and for an empty path.
bool fileExists(const QString &path);

} // namespace zenir
