/*
 * Runs a handler and turns the standard exceptions it throws into an error box.
 */
#include "platform/guard.h"

#include "platform/dialogs.h"
#include "platform/error.h"

namespace zenir {

QString applicationTitle()
{
    return QStringLiteral(" ZENIR computer system");
}

QString errorBoxText(const QString &text)
{
    // Compares character codes: "Failed" gets a full stop, "Failed!" does not, as '!' sorts below
    // it.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

bool guarded(const std::function<void()> &handler)
{
    QString failure;
    try {
        handler();
        return true;
    } catch (const Error &e) {
        // Error derives from std::exception, so it must be caught first to keep its QString text.
        failure = e.text();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    dialogs().message(MessageKind::Error, errorBoxText(failure), applicationTitle());
    return false;
}

} // namespace zenir
