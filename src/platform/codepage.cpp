#include "platform/codepage.h"

#include <QStringDecoder>
#include <array>
#include <vector>

namespace zenir::cp {
namespace {

struct Tables
{
    std::array<char16_t, 256> toUnicode{};
    std::vector<qint16> fromUnicode = std::vector<qint16>(0x10000, -1); // -1: not held

    Tables()
    {
        QStringDecoder decoder("windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString s = decoder.decode(QByteArrayView(&byte, 1));
            // Every byte round-trips in ICU's table; keep the byte's own value otherwise.
            const char16_t u = s.size() == 1 ? s.at(0).unicode() : char16_t(b);
            toUnicode[b] = u;
            if (fromUnicode[u] < 0)
                fromUnicode[u] = qint16(b);
        }
    }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}

int nearest(QChar c)
{
    const auto &t = tables();
    static const struct
    {
        char16_t from;
        char to;
    } substitutes[] = {{0x2212, '-'}, {0x2010, '-'},  {0x2011, '-'},
                       {0x2012, '-'}, {0x2032, '\''}, {0x2033, '"'}};
    for (const auto &s : substitutes)
        if (c.unicode() == s.from)
            return uchar(s.to);
    // A decomposed form whose base letters the code page holds ("é" -> "e").
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_KD);
    return decomposed.isEmpty() ? -1 : t.fromUnicode[decomposed.at(0).unicode()];
}

} // namespace

QString toUnicode(QByteArrayView bytes)
{
    const auto &t = tables();
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(t.toUnicode[uchar(bytes[i])]);
    return out;
}

namespace {

// One character's byte; a surrogate pair counts as one character outside the code page.
char byteOf(QStringView text, qsizetype &i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        ++i; // a character outside the BMP: nothing in the code page is near it
        return '?';
    }
    qint16 b = tables().fromUnicode[c.unicode()];
    if (b < 0)
        b = qint16(nearest(c));
    return b < 0 ? '?' : char(b);
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

} // namespace

QByteArray fromUnicode(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *d = out.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        d[n++] = byteOf(text, i);
    out.truncate(n);
    return out;
}

QString toUnicodeLines(QByteArrayView bytes)
{
    const auto &t = tables();
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char b = bytes[i];
        if (b == '\r') {
            d[n++] = QLatin1Char('\n');
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            d[n++] = QChar(t.toUnicode[uchar(b)]);
        }
    }
    out.truncate(n);
    return out;
}

QByteArray fromUnicodeLines(QStringView text)
{
    qsizetype breaks = 0;
    for (const QChar c : text)
        breaks += isLineBreak(c) ? 1 : 0;
    QByteArray out(text.size() + breaks, Qt::Uninitialized);
    char *d = out.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i])) {
            d[n++] = '\r';
            d[n++] = '\n';
        } else {
            d[n++] = byteOf(text, i);
        }
    }
    out.truncate(n);
    return out;
}

bool canHold(QChar c)
{
    return tables().fromUnicode[c.unicode()] >= 0;
}

QString representable(QStringView text)
{
    return toUnicode(fromUnicode(text));
}

} // namespace zenir::cp
