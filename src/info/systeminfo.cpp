#include "info/systeminfo.h"

#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "review/reviewstate.h"
#include "word/wordbasic.h"

namespace zenir {
namespace {

QByteArray appInfo(WordBasic &word, int what)
{
    return valueText(word.call(QByteArrayLiteral("AppInfo"), {wbInt(what)}));
}

} // namespace

QByteArray versionLine(const SystemVersion &version)
{
    QByteArray line = cpText(u"Версия    ") + version.name + " ' ";
    if (version.minor >= 95)
        return line + QByteArray::number(version.minor);
    return line + QByteArray::number(version.major) + '.' + QByteArray::number(version.minor);
}

QByteArray kibibytesText(quint64 bytes)
{
    // Whole-number arithmetic: exact for every 64-bit figure, and no overflow at the top.
    return QByteArray::number(bytes / 1024 + (bytes % 1024 >= 512 ? 1 : 0));
}

QByteArray memoryLine(const MemoryStatus &memory)
{
    return cpText(u"Всего физической памяти ") + kibibytesText(memory.totalPhys) +
           cpText(u" Кбайт (еще доступно ") + kibibytesText(memory.availPhys) + ')';
}

QByteArray systemInformation(WordBasic &word, QSize screen)
{
    QByteArray text = "Word: ";
    text += appInfo(word, 2);
    text += "\n\r\n\r";
    text += "OS: ";
    text += appInfo(word, 1);
    text += "\n\r";
    text += "screen: ";
    text += QByteArray::number(screen.width());
    text += " x ";
    text += QByteArray::number(screen.height());
    return text;
}

void showSystemInformation(const ReviewState &state, QSize screen)
{
    if (!state.WordBasicSession) {
        dialogs().beep();
        return;
    }
    const QByteArray text = systemInformation(*state.WordBasicSession, screen);
    dialogs().message(MessageKind::Information, cp::toUnicode(text));
}

QUrl helpFileUrl(const ReviewState &state)
{
    return QUrl::fromLocalFile(startDirFile(state, QLatin1String(helpFileName)));
}

void openDeveloperSite()
{
    dialogs().openWithShell(QUrl(QLatin1String(developerWebAddress)));
}

} // namespace zenir
