#include "review/linelabel.h"

#include <QKeyEvent>
#include <QPainter>

namespace zenir {

LineLabel::LineLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Tab only: a click keeps the focus where the user types.
    setFocusPolicy(Qt::TabFocus);
}

void LineLabel::setText(const QString &text)
{
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::NoFocus);
    QLabel::setText(text);
    setFocusPolicy(policy);
}

void LineLabel::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event); // repaints, for the dotted frame
}

void LineLabel::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        Q_EMIT editRequested();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LineLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace zenir
