#pragma once

#include <QLabel>

namespace zenir {

// A header or footer line of the page. Besides the mouse (a double click edits it), the
// keyboard reaches it: it takes the focus by Tab, shows a dotted frame while it has it, and
// Enter edits it, as the double click does.
class LineLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LineLabel(QWidget *parent = nullptr);

Q_SIGNALS:
    // Enter (or the keypad's Enter) while the line has the focus.
    void editRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zenir
