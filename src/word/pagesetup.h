#pragma once

// No Qt here: the LibreOffice module sets its page from the same measures.
namespace zenir {

// The page every document is laid out on: A4 with the margins of Russian office papers, the
// font and the language of all its text. The screen, the .docx, the PDF and the print all take
// their measures from here.
struct PageSetup
{
    static constexpr double widthMm = 210, heightMm = 297;
    static constexpr double leftMm = 30, rightMm = 15, topMm = 20, bottomMm = 20;
    static constexpr double textWidthPt = (widthMm - leftMm - rightMm) / 25.4 * 72;
    static constexpr int fontPointSize = 12;
    static const char *fontFamily() { return "Times New Roman"; }
    // Metric-compatible with the font above, used where that one is not installed.
    static const char *fallbackFontFamily() { return "Liberation Serif"; }
    // BCP 47, as Office Open XML and LibreOffice name it.
    static const char *language() { return "ru-RU"; }
    // Letters a hyphen leaves at least before and after it, as Russian typesetting has it,
    // and the shortest word hyphenated, as LibreOffice has it by default.
    static constexpr int hyphenMinLeft = 2, hyphenMinRight = 2, hyphenMinWord = 5;
    // Lines of a paragraph kept together at the foot (orphans) and the head (widows) of a
    // page, as word processors keep them by default.
    static constexpr int orphanLines = 2, widowLines = 2;
};

} // namespace zenir
