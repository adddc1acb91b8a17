#include "spell/spellhighlighter.h"

#include "spell/speller.h"

#include <QTextBlock>
#include <QTextDocument>

namespace zenir {
namespace {

// Block states: whether the paragraph's words have been checked, or are not to be.
enum BlockState { checkedState = 0, pendingState = 1, tooLongState = 2 };

// What the last check of a paragraph found, and for which text (its length and hash) and
// which answers of the speller.
struct CheckedBlock : QTextBlockUserData
{
    qsizetype length = -1;
    size_t hash = 0;
    quint64 generation = 0;
    QList<WordSpan> misspelled;
};

} // namespace

SpellHighlighter::SpellHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(static_cast<QObject *>(document))
{
    // Every edit of the user's starts a new share of work. Connected before the highlighter
    // takes the document, this hears of an edit before the highlighter does.
    connect(document, &QTextDocument::contentsChange, this, [this] {
        if (!m_ownPass)
            m_budget = shareOfWork;
    });
    setDocument(document);
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &SpellHighlighter::checkPending);
}

QTextCharFormat SpellHighlighter::misspelledFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

void SpellHighlighter::setSpeller(Speller *speller)
{
    if (speller == m_speller)
        return;
    const bool wasActive = isActive();
    m_speller = speller;
    if (wasActive || isActive())
        recheck();
}

void SpellHighlighter::setChecking(bool on)
{
    if (on == m_checking)
        return;
    m_checking = on;
    if (m_speller)
        recheck();
}

void SpellHighlighter::recheck()
{
    ++m_generation;
    m_budget = shareOfWork;
    m_resume = QTextCursor();
    m_idle.stop();
    m_ownPass = true;
    rehighlight();
    m_ownPass = false;
}

void SpellHighlighter::setContinuation(std::function<bool(const QTextBlock &)> continues)
{
    m_continues = std::move(continues);
}

qsizetype SpellHighlighter::paragraphLength(const QTextBlock &block) const
{
    qsizetype length = block.length() - 1;
    if (!m_continues)
        return length;
    for (QTextBlock b = block; m_continues(b);) {
        b = b.previous();
        length += b.length() - 1;
    }
    for (QTextBlock b = block.next(); b.isValid() && m_continues(b); b = b.next())
        length += b.length() - 1;
    return length;
}

void SpellHighlighter::highlightBlock(const QString &text)
{
    if (!isActive())
        return;
    const QTextBlock block = currentBlock();
    const bool tooLong = paragraphLength(block) > longestCheckedParagraph;
    if (m_continues) {
        // A paragraph in several blocks that became too long, or short enough, is checked
        // anew: the blocks after this one as Qt goes on while their states change, those
        // before it when the window is idle.
        for (QTextBlock b = block; m_continues(b);) {
            b = b.previous();
            if (b.userState() != pendingState && (b.userState() == tooLongState) != tooLong) {
                b.setUserState(pendingState);
                postpone(b.position());
            }
        }
    }
    if (tooLong) {
        setCurrentBlockState(tooLongState);
        return;
    }
    auto *data = static_cast<CheckedBlock *>(currentBlockUserData());
    const size_t hash = qHash(text);
    if (data && data->length == text.size() && data->hash == hash &&
        data->generation == m_generation) {
        // Unchanged since its check: Qt asks again only because a paragraph before it changed.
        for (const WordSpan &w : std::as_const(data->misspelled))
            setFormat(int(w.start), int(w.length), m_format);
        setCurrentBlockState(checkedState);
        return;
    }
    if (m_budget <= 0) {
        setCurrentBlockState(pendingState);
        postpone(block.position());
        return;
    }
    m_budget -= text.size() + 1;
    QList<WordSpan> misspelled;
    for (const WordSpan &w : checkedWords(text)) {
        if (!m_speller->check(QStringView(text).sliced(w.start, w.length))) {
            setFormat(int(w.start), int(w.length), m_format);
            misspelled.append(w);
        }
    }
    if (!data) {
        data = new CheckedBlock;
        setCurrentBlockUserData(data);
    }
    data->length = text.size();
    data->hash = hash;
    data->generation = m_generation;
    data->misspelled = std::move(misspelled);
    setCurrentBlockState(checkedState);
}

void SpellHighlighter::postpone(int position)
{
    if (m_resume.isNull())
        m_resume = QTextCursor(document());
    else if (m_resume.position() <= position)
        return;
    m_resume.setPosition(position);
    if (!m_idle.isActive())
        m_idle.start(0);
}

void SpellHighlighter::checkPending()
{
    if (m_resume.isNull())
        return;
    const int from = m_resume.position();
    m_resume = QTextCursor();
    if (!isActive())
        return;
    m_budget = shareOfWork;
    for (QTextBlock b = document()->findBlock(from); b.isValid(); b = b.next()) {
        if (b.userState() != pendingState)
            continue;
        if (m_budget <= 0) {
            postpone(b.position());
            return;
        }
        // Qt goes on to the paragraphs after it while their state changes, so this checks
        // the waiting paragraphs that follow, as far as the share reaches.
        m_ownPass = true;
        rehighlightBlock(b);
        m_ownPass = false;
        if (!m_resume.isNull())
            return;
    }
}

QTextCursor SpellHighlighter::misspelledWordAt(int position) const
{
    const QTextDocument *doc = document();
    if (!isActive() || !doc)
        return {};
    const QTextBlock block = doc->findBlock(position);
    if (!block.isValid())
        return {};
    if (paragraphLength(block) > longestCheckedParagraph)
        return {};
    const QString text = block.text();
    const qsizetype offset = position - block.position();
    for (const WordSpan &w : checkedWords(text)) {
        if (offset < w.start || offset > w.start + w.length)
            continue;
        if (m_speller->check(QStringView(text).sliced(w.start, w.length)))
            return {};
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + int(w.start));
        cursor.setPosition(block.position() + int(w.start + w.length), QTextCursor::KeepAnchor);
        return cursor;
    }
    return {};
}

} // namespace zenir
