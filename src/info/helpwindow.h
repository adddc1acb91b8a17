#pragma once

#include <QByteArray>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace zenir {

// The help text as it is shown: Windows-1251 bytes decoded, CR LF made line breaks.
QString helpText(const QByteArray &bytes);

// The program's own help window: the help text, read-only, scrolling, searchable with
// Ctrl+F (Enter or F3 finds the next place); Escape closes it.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *owner = nullptr);

    void setText(const QString &text);
    QPlainTextEdit *view() const { return m_view; }
    QLineEdit *findField() const { return m_find; }

    // Selects the next place that holds the text, from the cursor on and then from the
    // start; false when the text holds it nowhere.
    bool findNext(const QString &what);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showFindBar();

    QPlainTextEdit *m_view = nullptr;
    QWidget *m_findBar = nullptr;
    QLineEdit *m_find = nullptr;
    QLabel *m_findResult = nullptr;
};

// Shows the help file at path in the owner's help window (one per owner, made on first use),
// or says that the file is missing or cannot be read. Returns the window, or null.
HelpWindow *showHelpFile(QWidget *owner, const QString &path);

} // namespace zenir
