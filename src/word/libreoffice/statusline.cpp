#include "word/libreoffice/statusline.h"

#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <memory>

namespace zenir {

std::function<void(const QString &)> statusLineOf(QMainWindow *window)
{
    return [window = QPointer<QMainWindow>(window),
            made = std::make_shared<bool>(false)](const QString &text) {
        if (!window)
            return;
        QStatusBar *bar = window->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
        if (!text.isEmpty()) {
            if (!bar) {
                bar = window->statusBar();
                *made = true;
            }
            bar->showMessage(text);
        } else if (bar) {
            bar->clearMessage();
            if (*made) {
                window->setStatusBar(nullptr);
                *made = false;
            }
        }
    };
}

} // namespace zenir
