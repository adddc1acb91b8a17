#pragma once

#include <QPlainTextEdit>

namespace zenir {

// A section's text field: a word-wrapping plain-text edit with its own undo. It takes
// only what the code page can hold: a typed or pasted character it cannot hold becomes
// its nearest code-page form, or "?", as it enters.
class Memo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit Memo(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace zenir
