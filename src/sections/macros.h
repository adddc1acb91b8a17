#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace zenir {

class Page;
struct ReviewState;

// The three macros of a section text, in the order they are expanded.
inline constexpr const char *macroFIR = "#FIR#"; // Head_3, the name in the genitive
inline constexpr const char *macroFIM = "#FIM#"; // Head_3_im, the name in the nominative
inline constexpr const char *macroTIT = "#TIT#"; // TitleLine

// Replaces every occurrence of macro in text by value, scanning on from the byte after
// the start of each replaced occurrence (so the inserted value is scanned too), then
// strips leading and trailing bytes up to 0x20. A value that holds the macro anywhere
// but at its very start would be found again in every copy: for such a value the scan
// goes on behind the inserted copy instead. The cost grows linearly with the result.
QByteArray ReplaceString(QByteArrayView text, QByteArrayView macro, QByteArrayView value);

// Expands the three macros in the memo of a section row (1..5); row 0 does nothing.
// The memo is left untouched when its text does not change.
void extendMacros(const ReviewState &state, Page &page, int row);

// Expands the macros in all five sections, each made current in turn; none is current
// afterwards.
void extendAllMacros(ReviewState &state, Page &page);

} // namespace zenir
