#pragma once

#include <QPlainTextEdit>

class QTextBlock;

namespace zenir {

// A section's text field: a word-wrapping plain-text edit with its own undo. It takes
// only what the code page can hold: a typed or pasted character it cannot hold becomes
// its nearest code-page form, or "?", as it enters.
//
// Long paragraphs stay responsive. Qt lays a paragraph out whole on every edit of it, so the
// memo shows a very long paragraph as several pieces, each a paragraph of the document cut
// after a blank, and joins them back without a line break wherever the text leaves it: its
// text, a copied selection, the section's text. Keys behave at a cut as inside a paragraph
// (Backspace and Delete take the character beyond it, the arrows cross it in one step), and
// every edit tidies the pieces it touched within its own undo step. A piece's text is drawn
// without shaping, as a Windows edit field draws it: kerning and ligatures cost the most time
// in a layout.
class Memo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit Memo(QWidget *parent = nullptr);

    // A paragraph longer than this is cut into pieces of about pieceLength characters.
    static constexpr int longestPiece = 16 * 1024;
    static constexpr int pieceLength = 8 * 1024;
    // Paragraphs at least this long keep their layout between uses.
    static constexpr int keptLayoutLength = 16 * 1024;

    // Whether a block of the memo's document is a piece that continues the one before it.
    static bool continuesPrevious(const QTextBlock &block);

    // The text as typed: pieces joined, paragraphs separated by "\n". These hide
    // QPlainTextEdit's own, which know nothing of pieces.
    QString toPlainText() const;
    void setPlainText(const QString &text);
    void cut();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    template <typename Edit> void edit(Edit &&change);
    void tidy(int from, int to);
    void stepAcrossCut(QKeyEvent *event);

    int m_changedFrom = -1; // the document's range that the edit under way changed
    int m_changedTo = -1;
    bool m_recording = false;
    int m_nextPiece = 1;
};

} // namespace zenir
