#pragma once

#include <QByteArray>
#include <QString>

// The one crossing between the program's Windows-1251 bytes and Qt's Unicode text.
namespace zenir::cp {

// The character of one Windows-1251 byte.
char16_t windows1251(uchar byte);

QString toUnicode(QByteArrayView bytes);

// Characters the code page cannot hold become their nearest code-page form
// (a letter without its accent, a hyphen for a minus sign) or "?".
QByteArray fromUnicode(QStringView text);

bool canHold(QChar c);

// The code page's text with its line breaks as an edit field keeps them: CR LF and a lone
// CR become LF.
QString toUnicodeLines(QByteArrayView bytes);
// An edit field's text back in the code page: every line break (LF, and the paragraph
// and line separators of Qt's documents) becomes CR LF.
QByteArray fromUnicodeLines(QStringView text);
// The same, appended to out.
void appendFromUnicodeLines(QByteArray &out, QStringView text);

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
