#pragma once

#include "word/wordbasic.h"

#include <QByteArray>
#include <QList>
#include <array>

namespace zenir::lotest {

// What the export of a review sends, in code-page bytes: the header and footer lines,
// the display lines of the five section memos and the word-processor options.
struct ReviewTexts
{
    QByteArray head1, head2, head3, head4, head51, head52;
    QByteArray foot11, foot12, foot2;
    std::array<QList<QByteArray>, 5> sections;
    int lineSpacing = 1; // 0: single, 1: one and a half, 2: double
    bool hyphenation = true;
    bool fullScreen = false;
};

// A supervisor's usual review: Russian texts, wrapped section lines, one empty section.
ReviewTexts typicalReview();

// The commands of an export after the instance has been made: show, new document,
// options, header, title, sections, footer, insertion point to line 12.
void sendReview(WordBasic &word, const ReviewTexts &review);

// A section as it arrives in the document: its display lines joined.
QByteArray sectionText(const ReviewTexts &review, int index);

} // namespace zenir::lotest
