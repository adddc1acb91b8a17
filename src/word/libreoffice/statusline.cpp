#include "word/libreoffice/statusline.h"

#include "word/libreoffice/libreofficeengine.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QStatusBar>
#include <QVariant>
#include <memory>

namespace zenir {

std::function<void(const QString &)> statusLineOf(QMainWindow *window)
{
    // Marks a status line made for these texts, whichever call made it.
    static const char madeHere[] = "zenirStatusLineMade";
    return [window = QPointer<QMainWindow>(window)](const QString &text) {
        if (!window)
            return;
        QStatusBar *bar = window->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
        if (!text.isEmpty()) {
            if (!bar) {
                bar = window->statusBar();
                bar->setProperty(madeHere, true);
            }
            bar->showMessage(text);
        } else if (bar) {
            bar->clearMessage();
            if (bar->property(madeHere).toBool())
                window->setStatusBar(nullptr);
        }
    };
}

void showStartIn(LibreOfficeStart &start, QMainWindow *window)
{
    struct Feedback
    {
        QPointer<QMainWindow> window;
        std::function<void(const QString &)> line;
        QString text;
        QElapsedTimer since;
        std::unique_ptr<QProgressDialog> dialog;
        bool cancelled = false;
    };
    auto feedback = std::make_shared<Feedback>();
    feedback->window = window;
    feedback->line = statusLineOf(window);

    start.status = [feedback](const QString &text) {
        feedback->line(text);
        feedback->text = text;
        if (text.isEmpty()) {
            feedback->dialog.reset();
            feedback->since.invalidate();
        } else {
            feedback->since.start();
        }
    };
    // The line stays until the next export: the user learns why the document is in ZENIR's
    // own editor.
    start.fellBack = [feedback](const QString &reason) {
        feedback->line(QStringLiteral("LibreOffice Writer не используется (%1): отзыв открыт во "
                                      "встроенном редакторе ZENIR")
                           .arg(reason));
    };
    start.cancelled = [feedback] {
        // A warm start takes half a second: no dialog flashes for it.
        constexpr int showAfterMs = 700;
        if (!feedback->dialog && feedback->since.isValid() &&
            feedback->since.elapsed() >= showAfterMs) {
            auto dialog = std::make_unique<QProgressDialog>(
                feedback->text, QStringLiteral("Отмена"), 0, 0, feedback->window.data());
            dialog->setWindowTitle(QStringLiteral("LibreOffice Writer"));
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setMinimumDuration(0);
            dialog->setAutoReset(false);
            dialog->setAutoClose(false);
            dialog->show();
            feedback->dialog = std::move(dialog);
        }
        return feedback->dialog && feedback->dialog->wasCanceled();
    };
}

} // namespace zenir
