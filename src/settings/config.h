#pragma once

#include "platform/fixedtext.h"
#include "platform/profilefile.h"

#include <QString>
#include <optional>

namespace zenir {

class Page;
struct ReviewState;

// StartDir + separator + "Zenir.ini", whole.
QString settingsPath(const ReviewState &state);
// The settings file of the start directory, created anew for each use.
ProfileFile settingsFile(const ReviewState &state);

// Reads every setting, composes the title line, applies the common font and loads the
// section files that exist. Ends with the section file's error when one cannot be read.
// A file outside the start folder is read only when the user trusts it (refusedOutsideRows()
// asks); at start (without askBeforeReplacing) not at all for a section the review keeps its
// own text for, as that text takes the memo.
// Reading and writing follow a renamed start folder and refuse a removed one
// (followStartFolder()).
// With askBeforeReplacing, a memo whose text differs from its file's keeps it unless the
// user answers Yes to replacing them.
void readConfig(ReviewState &state, Page &page, bool askBeforeReplacing = false);
// The section file of a row (1..5) as the settings file names it; nothing when it names none.
std::optional<QString> storedSectionPath(const ReviewState &state, int row);
// Writes the 26 persisted keys, in their order, in one replacement of the file: all of
// them or, on failure, none. A path the settings file cannot keep (see storablePath()) is
// not written: the file keeps the path it held, and the user is told why, once for each
// such path.
void writeConfig(ReviewState &state);

// A path as the settings file keeps it: Windows-1251 bytes that read back as exactly
// this path. Nothing when the code page cannot hold one of its characters, when it is
// longer than the 255 bytes a stored text holds, or when blanks at its ends or control
// characters would be lost on reading; any other form would name another file.
std::optional<QByteArray> storablePath(const QString &path);
// Why storablePath() refuses the path, in Russian; empty when it does not.
QString unstorablePathReason(const QString &path);

// Shows the lines in the labels and the options as check marks.
void useConfig(ReviewState &state, Page &page);
// Gives the fourteen text controls the common font.
void setFonts(const ReviewState &state, Page &page);

// The font dialog; on OK the font goes to the page and the settings file.
void selectFont(ReviewState &state, Page &page);

// The option items: each switches its check mark and the field behind it.
void switchSpacing(ReviewState &state, Page &page, quint8 spacing); // 0, 1 or 2
void switchHyphenation(ReviewState &state, Page &page);
void switchFullScreen(ReviewState &state, Page &page);
void switchMacrosOnLoad(ReviewState &state, Page &page);
void switchSpellCheck(ReviewState &state, Page &page);

// Reads the settings file again and shows it; the page keeps its labels and check marks
// when a section file cannot be read, and the memos their texts unless the user would
// rather have the section files' (a question, default No).
void openConfig(ReviewState &state, Page &page);

} // namespace zenir
