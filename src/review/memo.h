#pragma once

#include <QPlainTextEdit>

namespace zenir {

// A section's text field: a word-wrapping plain-text edit with its own undo.
class Memo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit Memo(QWidget *parent = nullptr);
};

} // namespace zenir
