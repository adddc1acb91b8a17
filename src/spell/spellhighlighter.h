#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextCursor>

namespace zenir {

class Speller;

// Underlines the misspelled words of a document with a red wavy line. Qt calls it for the
// paragraphs an edit touched, so a keystroke rechecks one paragraph; the speller keeps its
// answers, so an unchanged word costs a lookup.
class SpellHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit SpellHighlighter(QTextDocument *document);

    // Without a speller, or with checking off, nothing is underlined.
    void setSpeller(Speller *speller);
    void setChecking(bool on);
    bool isChecking() const { return m_checking; }
    bool isActive() const { return m_speller && m_checking; }

    // The misspelled word at a position of the document (a cursor at its end counts), as a
    // cursor that selects it; a null cursor when the word there is right or not checked.
    QTextCursor misspelledWordAt(int position) const;

    // How a misspelled word looks.
    static QTextCharFormat misspelledFormat();

protected:
    void highlightBlock(const QString &text) override;

private:
    Speller *m_speller = nullptr;
    bool m_checking = true;
    QTextCharFormat m_format = misspelledFormat();
};

} // namespace zenir
