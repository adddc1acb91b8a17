#pragma once

#include "platform/fixedtext.h"
#include "word/wordbasic.h"

#include <QByteArray>

namespace zenir {

// Everything the program knows about the review except the section texts,
// which live in the page's five memos. Texts are Windows-1251 bytes.
struct ReviewState
{
    ReviewState();

    // Header, title and footer lines ("Comm_Set").
    Text255 Head_1, Head_2, Head_3, Head_3_im, Head_4, Head_51, Head_52;
    Text255 Foot_11, Foot_12, Foot_2;

    // The thesis title as one quoted line; see composeTitleLine().
    Text255 TitleLine;

    // Word options ("MSW_Set").
    bool Str_Per = false;
    quint8 Str_Sp = 1; // 0 single, 1 one and a half, 2 double
    bool MSW_FS = false;
    Text255 BanFileExit;
    bool AttCloseMSWOnExit = true;
    bool ForceTerminateMSW = true;
    Text255 WordEngine; // "auto", "libreoffice" or "builtin"; read, never written

    // Section files last used ("ParagraphFileName").
    Text255 Par_About, Par_How, Par_Person, Par_Useful, Par_Infer;

    bool FlagExtMacrosOnLoad = false;

    // Common font of the page.
    Text128 FontName{"Arial"};
    qint16 FontSize = 12;
    bool FontBold = false, FontItalic = false, FontUnderline = false, FontStrikeout = false;
    quint8 FontStyle = 0; // 1 bold, 2 italic, 4 underline, 8 strikeout

    // Run time only.
    Text255 StartDir;
    quint8 CurrentSection = 0; // 0 none, 1..5 a row of the section table
    WordBasicRef WordBasicSession;

    // The path field of a section row (1..5).
    Text255 &parField(int row);
    const Text255 &parField(int row) const;
};

// " '" + Head_51 + " " + Head_52 + "' ", cut at 255.
Text255 titleLine(const Text255 &head51, const Text255 &head52);
void composeTitleLine(ReviewState &state);

// StartDir + separator + folder + separator: the folder of a section row.
Text255 sectionFolder(const ReviewState &state, int row);
// StartDir + separator + folder + separator + "Default." + extension.
Text255 defaultPath(const ReviewState &state, int row);

// The path separator of this platform, as code-page text.
char pathSeparator();

} // namespace zenir
