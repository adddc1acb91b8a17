#pragma once

#include <QByteArray>
#include <QString>

// The one crossing between the program's Windows-1251 bytes and Qt's Unicode text.
namespace zenir::cp {

QString toUnicode(QByteArrayView bytes);

// Characters the code page cannot hold become their nearest code-page form
// (a letter without its accent, a hyphen for a minus sign) or "?".
QByteArray fromUnicode(QStringView text);

bool canHold(QChar c);

// Text as the code page would give it back: what fromUnicode then toUnicode yields.
QString representable(QStringView text);

} // namespace zenir::cp

namespace zenir {

// Code-page bytes of a literal written in the source (UTF-8).
inline QByteArray cpText(QStringView text)
{
    return cp::fromUnicode(text);
}

} // namespace zenir
