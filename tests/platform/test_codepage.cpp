#include "platform/codepage.h"
#include "platform/fixedtext.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace zenir;
using namespace Qt::StringLiterals;

TEST(CodePage, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(cp::fromUnicode(cp::toUnicode(all)), all);
}

TEST(CodePage, OwnTableAgreesWithQtsConverter)
{
    // Qt's converter for the code page exists where Qt was built with ICU (Linux); the
    // program's own table must give the very same characters.
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid())
        GTEST_SKIP() << "this Qt has no converter for windows-1251";
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString s = decoder.decode(QByteArrayView(&byte, 1));
        // Stops the test before at(0) could read from an empty string.
        ASSERT_EQ(s.size(), 1) << b;
        EXPECT_EQ(cp::windows1251(uchar(b)), s.at(0).unicode()) << "byte " << b;
    }
}

TEST(CodePage, CyrillicIsWindows1251)
{
    EXPECT_EQ(cp::fromUnicode(u"Ая ёЁ№"), QByteArray("\xC0\xFF\x20\xB8\xA8\xB9"));
    EXPECT_EQ(cp::toUnicode("\xCE\xF2\xE7\xFB\xE2"), QStringLiteral("Отзыв"));
}

TEST(CodePage, CharactersItCannotHoldGetTheirNearestForm)
{
    EXPECT_EQ(cp::fromUnicode(u"café"), QByteArray("cafe"));
    EXPECT_EQ(cp::fromUnicode(u"x\u2212y"), QByteArray("x-y"));
    EXPECT_EQ(cp::fromUnicode(u"日本"), QByteArray("??"));
    // One character outside the basic plane is two UTF-16 units, a surrogate pair, yet gives a
    // single question mark.
    EXPECT_EQ(cp::fromUnicode(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("?"));
    EXPECT_FALSE(cp::canHold(QChar(0x65E5)));
    EXPECT_TRUE(cp::canHold(QChar(0x0436)));
}

TEST(CodePage, LinesCrossBothWays)
{
    // Every byte but the line breaks comes back; CR LF, a lone CR and a lone LF are one break.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all.append(char(b));
    const struct
    {
        QByteArray bytes;
        QString text;
        QByteArray back;
    } cases[] = {
        {all, cp::toUnicode(all), all},
        {"a\r\nb\rc\nd\r", u"a\nb\nc\nd\n"_s, "a\r\nb\r\nc\r\nd\r\n"},
        {"\r\r\n\n", u"\n\n\n"_s, "\r\n\r\n\r\n"},
        {"", u""_s, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cp::toUnicodeLines(c.bytes), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(cp::fromUnicodeLines(c.text), c.back) << c.bytes.toHex().constData();
    }
    // The document's own breaks; what the code page cannot hold.
    EXPECT_EQ(cp::fromUnicodeLines(u"a\u2028b\u2029c\u2212\U0001F600Ж"), "a\r\nb\r\nc-?\xC6");
    QByteArray appended = "x";
    cp::appendFromUnicodeLines(appended, u"ё\n");
    EXPECT_EQ(appended, "x\xB8\r\n");
}

TEST(FixedText, KeepsItsFirstBytesUpToCapacity)
{
    Text255 t(QByteArray(300, 'a'));
    EXPECT_EQ(t.size(), 255);
    Text128 name(QByteArray(200, 'b'));
    EXPECT_EQ(name.size(), 128);

    // 250 bytes leave room for five, so of the nine appended only "12345" is kept; appending to
    // the full text then changes nothing.
    Text255 composed(QByteArray(250, 'c'));
    composed += "123456789";
    EXPECT_EQ(composed.bytes(), QByteArray(250, 'c') + "12345");
    composed += "more";
    EXPECT_EQ(composed.size(), 255);
}
