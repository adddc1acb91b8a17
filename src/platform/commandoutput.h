#pragma once

#include <QString>

namespace zenir {

enum class OutputStream { Out, Err };

// Writes one line of the command line's messages to standard output or error. Where a stream
// is a console, the console's own Unicode output takes it, right whatever its code page;
// a file or pipe gets UTF-8 (with CR LF on Windows). A Windows program with a window has no
// console of its own: a stream it was given none for goes to its parent's console, attached
// at the first line, when the parent has one (cmd.exe, a batch file), else nowhere.
void writeLine(OutputStream stream, const QString &text);

} // namespace zenir
