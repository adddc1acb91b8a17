#include "word/libreoffice/statusline.h"

#include "platform/delay.h"
#include "word/libreoffice/libreofficeengine.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QScopeGuard>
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

bool waitForAnswerIn(QMainWindow *window, const QString &text,
                     const std::function<bool()> &answered)
{
    const auto line = statusLineOf(window);
    line(text.section(QLatin1Char('\n'), 0, 0));
    const auto clear = qScopeGuard([&] { line(QString()); });
    QProgressDialog dialog(text, QStringLiteral("Отмена"), 0, 0, window);
    dialog.setWindowTitle(QStringLiteral("ZENIR"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.show();
    constexpr int pollMs = 500;
    for (;;) {
        if (waitInEvents(pollMs, {}, [&] { return dialog.wasCanceled(); }) == WaitEnd::Cancelled)
            return false;
        if (answered())
            return true;
    }
}

} // namespace zenir
