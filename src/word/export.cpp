#include "word/export.h"

#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "review/page.h"
#include "review/reviewstate.h"
#include "review/sectiontable.h"
#include "word/alignment.h"

namespace zenir {
namespace {

void formatParagraph(const WordBasicRef &word, Alignment alignment, int firstIndent)
{
    callWord(word, "FormatParagraph",
             {wbNamed("LeftIndent", 0), wbNamed("RightIndent", 0),
              wbNamed("Alignment", int(alignment)), wbNamed("FirstIndent", firstIndent)});
}

void insert(const WordBasicRef &word, const QByteArray &text)
{
    callWord(word, "Insert", {wbText(text)});
}

// The composed texts are sent whole: a cut at 255 would drop their paragraph marks.
QByteArray joined(std::initializer_list<QByteArrayView> pieces)
{
    QByteArray out;
    for (QByteArrayView p : pieces)
        out.append(p);
    return out;
}

} // namespace

bool StrPos_List(QByteArrayView list, QByteArrayView item, char delimiter)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i] != delimiter)
            continue;
        if (list.sliced(start, i - start) == item)
            return true;
        start = i + 1;
    }
    return false;
}

void FileExit_IfPossible(ReviewState &state)
{
    if (!state.WordBasicSession)
        return;
    const QByteArray version = valueText(callWord(state.WordBasicSession, "AppInfo", {wbInt(2)}));
    if (!StrPos_List(state.BanFileExit, version, ';'))
        callWord(state.WordBasicSession, "FileExit", {wbInt(2)});
}

namespace {

// Whether the document of the word processor was changed since it was last saved or marked
// unchanged. A word processor that cannot tell (Word with no document open fails the command)
// has nothing of the review left to lose; one that hung and was ended is told on.
bool documentChanged(const WordBasicRef &word)
{
    try {
        return valueInt(callWord(word, "IsDocumentDirty")) != 0;
    } catch (const WordEnded &) {
        throw;
    } catch (const Error &) {
        return false;
    }
}

} // namespace

bool reviewMayBeDiscarded(ReviewState &state)
{
    if (!state.WordBasicSession || !documentChanged(state.WordBasicSession))
        return true;
    return dialogs().message(MessageKind::Caution,
                             QStringLiteral("Документ отзыва изменён %1. Закрыть его без "
                                            "сохранения?")
                                 .arg(state.WordBasicSession->inWordProcessor())) ==
           MessageAnswer::Yes;
}

QList<QByteArray> sectionInserts(const QByteArray &memoText, const QList<QByteArray> &displayLines)
{
    QList<QByteArray> out;
    out.reserve(displayLines.size());
    qsizetype at = 0; // where the next display line should start in memoText
    for (qsizetype i = 0; i < displayLines.size(); ++i) {
        const QByteArray &line = displayLines[i];
        QByteArray text = line;
        if (QByteArrayView(memoText).sliced(at).startsWith(line)) {
            at += line.size();
            if (QByteArrayView(memoText).sliced(at).startsWith("\r\n")) {
                at += 2;
                if (i + 1 < displayLines.size())
                    text.append('\r');
            }
        }
        out.append(text);
    }
    return out;
}

namespace {

// The fixed text of a failure, with the engine's reason (not installed, ended, crashed, did
// not answer in time, start cancelled) on a line of its own.
void showFailure(const QString &text, const Error &e)
{
    dialogs().message(MessageKind::Error,
                      e.text().isEmpty() ? text : text + QLatin1Char('\n') + e.text());
}

// One attempt at the export. A word processor that the engine ended as it hung (WordEnded)
// is thrown on when mayStartOver, and shown like any other failure of its step otherwise.
// Answers whether the review was typed.
bool exportOnce(ReviewState &state, const Page &page, const WordEngineFactory &newWordBasic,
                bool mayStartOver)
{
    // The instance of an earlier export is hidden and asked to quit, unless the user keeps
    // the document they have changed there; the new review goes to a new instance anyway.
    if (state.WordBasicSession) {
        if (reviewMayBeDiscarded(state)) {
            callWord(state.WordBasicSession, "AppHide");
            FileExit_IfPossible(state);
        } else {
            state.keptWordSessions.append(state.WordBasicSession);
        }
    }

    // A new instance; storing it releases the old one.
    try {
        WordBasicRef made = newWordBasic ? newWordBasic() : nullptr;
        if (!made)
            throw Error(QStringLiteral("Не удалось создать объект Word.Basic"));
        state.WordBasicSession = std::move(made);
    } catch (const Error &e) {
        showFailure(QStringLiteral("Невозможно работать с Word.Basic. Извините, это конец..."), e);
        return false;
    }
    const WordBasicRef word = state.WordBasicSession;

    callWord(word, "AppShow");
    try {
        callWord(word, "FileNew", {wbText("Normal")});
    } catch (const Error &e) {
        if (mayStartOver && dynamic_cast<const WordEnded *>(&e))
            throw;
        showFailure(QStringLiteral("Проблемы применения стиля Normal.dot. Извините, это конец..."),
                    e);
        return false;
    }

    // The Word options.
    static const char *const spacing[] = {"SpacePara1", "SpacePara15", "SpacePara2"};
    if (state.Str_Sp < 3)
        callWord(word, spacing[state.Str_Sp]);
    if (state.Str_Per)
        callWord(word, "ToolsHyphenation", {wbNamed("AutoHyphenation", 1)});
    if (state.MSW_FS)
        callWord(word, "ToggleFull");

    // Header and title, centred; each Bold toggles.
    formatParagraph(word, Alignment::Center, 0);
    callWord(word, "Bold");
    insert(word, joined({state.Head_1, "\r\r"}));
    insert(word, joined({state.Head_2, "\r\r"}));
    callWord(word, "Bold");
    insert(word, joined({state.Head_3, "\r\r"}));
    insert(word, joined({state.Head_4, "\r\r"}));
    callWord(word, "Bold");
    insert(word, joined({"'", state.Head_51, "\r"}));
    callWord(word, "Bold");
    insert(word, joined({state.Head_52, "'\r"}));

    // The five sections, justified with an indented first line.
    for (int row = 1; row <= sectionCount; ++row) {
        callWord(word, "InsertPara");
        formatParagraph(word, Alignment::Justify, 15);
        for (const QByteArray &text : sectionInserts(page.memoText(row), page.memoLines(row)))
            insert(word, text);
    }

    // The footer: post on the left, name on the right.
    callWord(word, "InsertPara");
    formatParagraph(word, Alignment::Left, 0);
    insert(word, joined({"\r", state.Foot_11, "\n", state.Foot_12, "\r"}));
    formatParagraph(word, Alignment::Right, 0);
    insert(word, state.Foot_2.bytes());

    callWord(word, "EditGoTo", {wbText("l12")});
    // What the user changes from here on makes the document theirs (reviewMayBeDiscarded).
    callWord(word, "SetDocumentDirty", {wbInt(0)});
    return true;
}

} // namespace

void exportReview(ReviewState &state, const Page &page, const WordEngineFactory &newWordBasic,
                  const std::function<void(const QString &)> &status)
{
    try {
        exportOnce(state, page, newWordBasic, true);
    } catch (const WordEnded &e) {
        // The engine ended a word processor that hung, and the review in it: the same export
        // goes on once in a new instance, and the status line tells why it took a while.
        if (exportOnce(state, page, newWordBasic, false) && status)
            status(e.text() + QStringLiteral(". Отзыв создан заново, в новом окне"));
    }
}

} // namespace zenir
