#include "platform/codepage.h"

#include <array>
#include <cstring>
#include <vector>

namespace zenir::cp {
namespace {

// Bytes 0x80 to 0xBF of Windows-1251 (0xC0 to 0xFF are U+0410 to U+044F, below 0x80 ASCII).
// The table is the program's own, so that texts stay Windows-1251 whatever the system's code
// page is and whether or not Qt was built with a converter for it. 0x98, unassigned, keeps
// its own value, so that every byte round-trips.
// clang-format off
constexpr char16_t upperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};
// clang-format on

struct Tables
{
    std::array<char16_t, 256> toUnicode{};
    std::vector<qint16> fromUnicode = std::vector<qint16>(0x10000, -1); // -1: not held

    Tables()
    {
        for (int b = 0; b < 256; ++b) {
            const char16_t u = windows1251(uchar(b));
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

char16_t windows1251(uchar byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return char16_t(0x0410 + (byte - 0xC0));
    return upperHalf[byte - 0x80];
}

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
// ASCII and the Russian alphabet without Ё, nearly every character of a review, are
// reckoned without the table.
inline char byteOf(QStringView text, qsizetype &i)
{
    const QChar c = text[i];
    if (c.unicode() < 0x80)
        return char(c.unicode());
    if (char16_t(c.unicode() - 0x0410) < 0x40)
        return char(c.unicode() - 0x0410 + 0xC0);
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
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    // From CR to CR: the lines between convert byte by byte without a test.
    while (p < end) {
        const char *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
        const char *const stop = cr ? cr : end;
        for (; p < stop; ++p)
            *d++ = t.toUnicode[uchar(*p)];
        if (cr) {
            *d++ = u'\n';
            p = cr + 1 < end && cr[1] == '\n' ? cr + 2 : cr + 1;
        }
    }
    out.truncate(d - reinterpret_cast<const char16_t *>(out.constData()));
    return out;
}

void appendFromUnicodeLines(QByteArray &out, QStringView text)
{
    qsizetype breaks = 0;
    for (const QChar c : text)
        breaks += isLineBreak(c) ? 1 : 0;
    const qsizetype at = out.size();
    out.resize(at + text.size() + breaks);
    char *d = out.data() + at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80 && u != u'\n') {
            *d++ = char(u);
        } else if (isLineBreak(text[i])) {
            *d++ = '\r';
            *d++ = '\n';
        } else {
            *d++ = byteOf(text, i);
        }
    }
    out.truncate(d - out.constData()); // a surrogate pair gave one byte
}

QByteArray fromUnicodeLines(QStringView text)
{
    QByteArray out;
    appendFromUnicodeLines(out, text);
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
