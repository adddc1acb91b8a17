#pragma once

#include <QPlainTextEdit>

namespace zenir {

// A section's text field: a word-wrapping plain-text edit with its own undo. It takes
// only what the code page can hold: a typed or pasted character it cannot hold becomes
// its nearest code-page form, or "?", as it enters.
//
// Long paragraphs stay responsive: a paragraph is laid out whole, and Qt drops that work
// at the end of each layout, so that the cursor and every paint would lay it out again;
// a long paragraph keeps its layout instead. Its text is drawn without shaping, as a
// Windows edit field draws it: kerning and ligatures cost the most time in a layout.
class Memo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit Memo(QWidget *parent = nullptr);

    // Paragraphs at least this long keep their layout between uses.
    static constexpr int keptLayoutLength = 16 * 1024;

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace zenir
