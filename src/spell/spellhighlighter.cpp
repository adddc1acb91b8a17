#include "spell/spellhighlighter.h"

#include "spell/speller.h"

#include <QTextBlock>
#include <QTextDocument>

namespace zenir {

SpellHighlighter::SpellHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {}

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
        rehighlight();
}

void SpellHighlighter::setChecking(bool on)
{
    if (on == m_checking)
        return;
    m_checking = on;
    if (m_speller)
        rehighlight();
}

void SpellHighlighter::highlightBlock(const QString &text)
{
    if (!isActive())
        return;
    for (const WordSpan &w : checkedWords(text))
        if (!m_speller->check(QStringView(text).sliced(w.start, w.length)))
            setFormat(int(w.start), int(w.length), m_format);
}

QTextCursor SpellHighlighter::misspelledWordAt(int position) const
{
    const QTextDocument *doc = document();
    if (!isActive() || !doc)
        return {};
    const QTextBlock block = doc->findBlock(position);
    if (!block.isValid())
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
