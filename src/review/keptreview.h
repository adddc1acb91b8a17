#pragma once

#include "review/sectiontable.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace zenir {

struct ReviewState;

// The review's own texts: what the five memos hold, kept in the start folder beside
// Zenir.ini, so that the review is found as it was left whatever the section files (the
// reusable texts) hold, and a review folder copied carries them.
//
// The file is Windows-1251 text with CR LF line ends, a person can read it: each section
// begins with a line naming it as its folder is named ("[About]", "[How]", "[Person]",
// "[Useful]", "[Infer]"), and its text follows line by line. A text line that begins with
// "[" is written with one more "[" in front, so that no text line reads as a section's.
inline constexpr char keptFileName[] = "Zenir.review";

// The texts of rows 1..5 (index row - 1), lines joined by CR LF.
using SectionTexts = std::array<QByteArray, sectionCount>;
// What a kept file gives: the texts of the sections it names; a section it does not name
// has none.
using KeptTexts = std::array<std::optional<QByteArray>, sectionCount>;

QByteArray keptFileBytes(const SectionTexts &texts);
// Reads what keptFileBytes() wrote, and a file edited by hand: LF alone ends a line too;
// lines before the first section's are no text.
KeptTexts keptTextsFromBytes(const QByteArray &bytes);

// StartDir + separator + keptFileName.
QString keptFilePath(const ReviewState &state);
// The kept texts of the start folder; nothing when it holds no kept file. Throws Error when
// the file is there and cannot be read. Follows a renamed start folder (followStartFolder()).
std::optional<KeptTexts> readKeptFile(ReviewState &state);
// Replaces the kept file with these texts, whole or not at all; throws Error on failure.
void writeKeptFile(ReviewState &state, const SectionTexts &texts);

} // namespace zenir
