#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace zenir {

// Runs fn on the modal window once its nested loop is running, then makes sure that
// the window has closed, so that no test can hang in the loop.
inline void whenModal(std::function<void(QWidget *)> fn)
{
    QTimer::singleShot(0, [fn] {
        QWidget *modal = QApplication::activeModalWidget();
        fn(modal);
        if (modal && QApplication::activeModalWidget() == modal)
            modal->close();
    });
}

} // namespace zenir
