#pragma once

#include "word/wordbasic.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <functional>

namespace zenir {

class Page;
struct ReviewState;

// Makes a new "Word.Basic" instance through one engine. It reports a failed creation by
// throwing Error; answering nothing counts as failed too.
using WordEngineFactory = std::function<WordBasicRef()>;

// The review page as a new document through a new "Word.Basic" instance that newWordBasic
// makes, which then stays in state.WordBasicSession. A failed creation and a failed FileNew
// are shown in their own message boxes, with the engine's reason, and end the export. A word
// processor that hung and was ended (WordEnded) makes the export start over once, and status
// is then told so; every other failure is thrown on to the caller. The document is the page
// as it is at the call, its macros expanded; the page keeps what it holds.
void exportReview(ReviewState &state, const Page &page, const WordEngineFactory &newWordBasic,
                  const std::function<void(const QString &)> &status = {});

// Asks the word processor of state.WordBasicSession to quit without saving, unless its
// version is on the list state.BanFileExit. Nothing happens for an empty session.
void FileExit_IfPossible(ReviewState &state);

// Whether the review document of state.WordBasicSession may be closed without saving: when
// the word processor tells it unchanged since the export, or when the user, asked, says so.
// Nothing to lose for an empty session.
bool reviewMayBeDiscarded(ReviewState &state);

// Whether item is one of the entries of list, each entry ended by delimiter. Text after the
// last delimiter is no entry. Entries compare byte for byte, case and blanks included.
bool StrPos_List(QByteArrayView list, QByteArrayView item, char delimiter);

// The texts to Insert for one section: the memo's display lines, each sent as it is, except
// that the last display line of a typed line gets a CR when more lines follow, so that a
// line break typed by the user reaches the document as a paragraph break.
// memoText: the whole text with CR LF between typed lines; displayLines: Page::memoLines().
QList<QByteArray> sectionInserts(const QByteArray &memoText, const QList<QByteArray> &displayLines);

} // namespace zenir
