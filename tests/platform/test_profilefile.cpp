#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/profilefile.h"
#include "platform/savefile.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace zenir;
using namespace zenir::profile;

namespace {

std::string show(const std::optional<QByteArray> &v)
{
    return v ? '"' + v->toStdString() + '"' : std::string("<missing>");
}

// What a written value reads back as: a NUL ends it, a line break is a blank.
QByteArray readBackOf(const QByteArray &value)
{
    const qsizetype nul = value.indexOf('\0');
    QByteArray out = nul < 0 ? value : value.first(nul);
    out.replace('\r', ' ').replace('\n', ' ');
    return out;
}

// Bytes of a literal, NULs included.
template <qsizetype N> QByteArray raw(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

// Fewer than maxLines of the fragments, each line ended by CR LF, LF or CR, the last one
// at times without its end.
template <qsizetype N>
QByteArray randomLines(QRandomGenerator &random, const QByteArray (&fragments)[N], int maxLines)
{
    QByteArray text;
    const int lineCount = random.bounded(maxLines);
    for (int i = 0; i < lineCount; ++i) {
        text += fragments[random.bounded(int(N))];
        text += QByteArrayView(std::array{"\r\n", "\n", "\r"}[random.bounded(3)]);
    }
    if (!text.isEmpty() && random.bounded(3) == 0)
        text.chop(text.endsWith("\r\n") ? 2 : 1);
    return text;
}

qsizetype lineEnds(const QByteArray &text)
{
    return text.count('\n') + text.count('\r') - text.count("\r\n");
}

} // namespace

TEST(ProfileText, FindsValuesAsWindowsReadsThem)
{
    const QByteArray lines[] = {
        "; a comment line",
        "Global=outside any section",
        "[comm_set]",
        "  HEAD_1 =  " + cpText(u"Отзыв") + "  ",
        "Head_2=",
        "Head_3=\"  quoted  \"",
        "Head_4=\"\"",
        "Head_51=\"",
        "Head_52='single'",
        "Dup=first",
        "dup=second",
        "Eq=a=b",
        "NoValue",
        "NoValue=hidden by the bare key",
        ";Hidden=x",
        raw("Nul=before\0after"),
        raw("Na\0me=named"),
        "\x1A Ctrl = \x1Az\x1A ",
        "Tab\t=\ttabbed\t",
        "[MSW_Set] ; the Word options",
        "Str_Sp=2",
        "[Comm_Set]",
        "Late=in the repeated section",
        "[ Spaced ]",
        "k=v",
    };
    struct Case
    {
        const char *section;
        const char *key;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {"Comm_Set", "head_1", cpText(u"Отзыв")},
        {"Comm_Set", "Head_2", QByteArray("")},
        {"Comm_Set", "Head_3", QByteArray("  quoted  ")},
        {"Comm_Set", "Head_4", QByteArray("")},
        {"Comm_Set", "Head_51", QByteArray("\"")},
        {"Comm_Set", "Head_52", QByteArray("'single'")},
        {"Comm_Set", "Dup", QByteArray("first")},
        {"Comm_Set", "Eq", QByteArray("a=b")},
        {"Comm_Set", "Tab", QByteArray("tabbed")},
        {"MSW_Set", "Str_Sp", QByteArray("2")},
        {"Spaced", "K", QByteArray("v")},
        {"Comm_Set", "NoValue", std::nullopt},
        {"Comm_Set", "Nul", QByteArray("before")},
        {"Comm_Set", "Na", QByteArray("named")},
        {"Comm_Set", "Ctrl", QByteArray("z")},
        {"Comm_Set", "Hidden", std::nullopt},
        {"Comm_Set", ";Hidden", std::nullopt},
        {"Comm_Set", "Global", std::nullopt},
        {"Comm_Set", "Late", std::nullopt},
        {"Comm_Set", "Str_Sp", std::nullopt},
        {"Missing", "k", std::nullopt},
    };
    for (const char *eol : {"\n", "\r\n", "\r"}) {
        QByteArray content;
        for (const QByteArray &line : lines)
            content += line + eol;
        for (const Case &c : cases)
            EXPECT_EQ(show(findValue(content, c.section, c.key)), show(c.expected))
                << c.section << "/" << c.key << " line end " << QByteArray(eol).toHex().data();
    }
}

TEST(ProfileText, AWriteChangesOnlyItsKeysLine)
{
    const QByteArray edited = "; ZENIR settings\r\n"
                              "\r\n"
                              "[Comm_Set]\r\n"
                              "head_1 = old value \r\n"
                              "Head_2=\r\n"
                              "\r\n"
                              "; the Word options\r\n"
                              "[MSW_Set]\r\n"
                              "Str_Sp=1\r\n";
    struct Case
    {
        const char *section;
        const char *key;
        QByteArray value;
        QByteArray expected;
    };
    const Case cases[] = {
        {"Comm_Set", "Head_1", "new",
         QByteArray(edited).replace("head_1 = old value \r\n", "head_1 = new\r\n")},
        {"comm_set", "HEAD_2", "x", QByteArray(edited).replace("Head_2=\r\n", "Head_2=x\r\n")},
        {"Comm_Set", "Head_1", "",
         QByteArray(edited).replace("head_1 = old value \r\n", "head_1 = \r\n")},
        {"Comm_Set", "Head_3", "three",
         QByteArray(edited).replace("Head_2=\r\n", "Head_2=\r\nHead_3=three\r\n")},
        {"ParagraphFileName", "Par_About", "C:\\Z\\a.abt",
         edited + "\r\n[ParagraphFileName]\r\nPar_About=C:\\Z\\a.abt\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withValue(edited, c.section, c.key, c.value), c.expected) << c.key;

    // Line ends follow the file; a last line without one gets one only where needed.
    EXPECT_EQ(withValue("[A]\nk=1", "A", "j", "2"), QByteArray("[A]\nk=1\nj=2"));
    EXPECT_EQ(withValue("[A]\nk=1", "B", "k", "3"), QByteArray("[A]\nk=1\n\n[B]\nk=3\n"));
    EXPECT_EQ(withValue("[A]\n\n", "B", "k", "3"), QByteArray("[A]\n\n[B]\nk=3\n"));
    EXPECT_EQ(withValue("[A]", "a", "k", "v"), QByteArray("[A]\r\nk=v"));
    EXPECT_EQ(withValue("", "A", "k", "v"), QByteArray("[A]\r\nk=v\r\n"));
    // Only the first of repeated keys and sections is written, as only it is read.
    EXPECT_EQ(withValue("[A]\nk=1\nk=2\n[a]\nk=3\n", "A", "K", "9"),
              QByteArray("[A]\nk=9\nk=2\n[a]\nk=3\n"));
}

TEST(ProfileText, WrittenValuesReadBack)
{
    const QByteArray values[] = {
        "plain",
        "",
        "  blanks around  ",
        "\"quoted\"",
        " \"quoted with blanks\" ",
        "\"",
        "\"\"",
        "x=y; not a comment",
        "[not a section]",
        cpText(u"Иванова Ивана Ивановича"),
        "two\r\nlines",
        "lone\rbreak\n",
        " leading",
        "trailing\t",
        "'single'",
        "\x1A",
        "'",
        raw("cut\0here"),
    };
    const QByteArray base = "[S]\r\nold=1\r\nk=before\r\n";
    for (const QByteArray &v : values) {
        const QByteArray expected = readBackOf(v);
        EXPECT_EQ(show(findValue(withValue(base, "S", "k", v), "S", "k")), show(expected))
            << "replacing " << v.toStdString();
        EXPECT_EQ(show(findValue(withValue(base, "S", "new", v), "S", "new")), show(expected))
            << "adding " << v.toStdString();
        const QByteArray written = withValue(base, "S", "k", v);
        EXPECT_EQ(lineEnds(written), lineEnds(base)) << "a value never adds a line";
    }
}

// Random hand-edited files: a write reads back, every other key reads as before, and the
// bytes outside the written key's line are the old ones in their old order.
TEST(ProfileText, RandomWritesKeepEverythingElse)
{
    const QByteArray fragments[] = {"[A]",   "[a]", " [ B ] ", "[C]", "k=1", "K = 2",    "j=",
                                    "; k=c", "x",   "\"q\"=v", "",    "  ",  "j = \"3\""};
    const QByteArray names[][2] = {{"A", "k"}, {"a", "J"}, {"B", "k"}, {"C", "j"}, {"D", "k"}};
    const QByteArray values[] = {"v1", "", "\"v2\"", cpText(u"Отзыв")};
    QRandomGenerator random(20240531);
    for (int round = 0; round < 2000; ++round) {
        QByteArray old = randomLines(random, fragments, 12);
        const auto &[section, key] = names[random.bounded(int(std::size(names)))];
        const QByteArray &value = values[random.bounded(int(std::size(values)))];

        const QByteArray updated = withValue(old, section, key, value);
        SCOPED_TRACE(old.toStdString() + "<- " + section.toStdString() + "/" + key.toStdString());
        EXPECT_EQ(show(findValue(updated, section, key)), show(readBackOf(value)));
        for (const auto &[s, k] : names)
            if (s.toLower() != section.toLower() || k.toLower() != key.toLower())
                EXPECT_EQ(show(findValue(updated, s, k)), show(findValue(old, s, k)));

        qsizetype prefix = 0;
        while (prefix < old.size() && prefix < updated.size() && old[prefix] == updated[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < old.size() - prefix && suffix < updated.size() - prefix &&
               old[old.size() - 1 - suffix] == updated[updated.size() - 1 - suffix])
            ++suffix;
        const QByteArray oldMiddle = old.mid(prefix, old.size() - prefix - suffix);
        EXPECT_EQ(lineEnds(oldMiddle), 0) << "more than one old line changed";
        if (!findValue(old, section, key))
            EXPECT_TRUE(oldMiddle.isEmpty()) << "adding a key changed old bytes";
    }
}

// Small files, read and written: the bytes a write gives are compared whole.
TEST(ProfileText, WindowsLineRulesOnFixtures)
{
    struct Case
    {
        QByteArray file;
        const char *section;
        const char *key;
        std::optional<QByteArray> reads;
        QByteArray value;   // written
        QByteArray written; // the file after the write
    };
    const Case cases[] = {
        // A lone CR ends a line; each line keeps its own line end.
        {"[A]\rk=1\r[B]\rk=2", "A", "k", "1", "9", "[A]\rk=9\r[B]\rk=2"},
        {"[A]\rk=1\r[B]\rk=2", "B", "k", "2", "9", "[A]\rk=1\r[B]\rk=9"},
        {"[A]\r\nk=1\rj=2\n", "A", "j", "2", "3", "[A]\r\nk=1\rj=3\n"},
        // An added key line ends as the line before it, a new section as the file's first line.
        {"[A]\rk=1\n", "A", "m", std::nullopt, "5", "[A]\rk=1\nm=5\n"},
        {"[A]\nk=1\r", "A", "m", std::nullopt, "5", "[A]\nk=1\rm=5\r"},
        {"[A]\nk=1\r", "B", "m", std::nullopt, "5", "[A]\nk=1\r\r[B]\nm=5\n"},
        {"[A]\nk=1\r\n", "B", "m", std::nullopt, "5", "[A]\nk=1\r\n\n[B]\nm=5\n"},
        {"[A]\r\rk=1", "A", "m", std::nullopt, "5", "[A]\r\rk=1\rm=5"},
        // A key without '=' reads as missing (the default) and hides a later one; a write
        // gives it its '='.
        {"[A]\nk\nk=2\n", "A", "k", std::nullopt, "5", "[A]\nk=5\nk=2\n"},
        {"[A]\n  k  \n", "A", "k", std::nullopt, "", "[A]\n  k=\n"},
        {"[A]\r\nk \t\r\n", "A", "k", std::nullopt, " v", "[A]\r\nk=\" v\"\r\n"},
        // A NUL ends a name or a value.
        {raw("[A]\nk=ab\0cd\n"), "A", "k", "ab", "ab", raw("[A]\nk=ab\0cd\n")},
        {raw("[A]\nk=ab\0cd\n"), "A", "k", "ab", "x", "[A]\nk=x\n"},
        {raw("[A]\nk\0z=1\n"), "A", "k", "1", "2", raw("[A]\nk\0z=2\n")},
        {raw("[A\0x]\nk=1\n"), "A", "k", "1", "1", raw("[A\0x]\nk=1\n")},
        {"[A]\nk=1\n", "A", "k", "1", raw("v\0w"), "[A]\nk=v\n"},
        // ^Z is a blank.
        {"\x1A[A]\x1A\nk=\x1A v \x1A\n", "A", "k", "v", "v", "\x1A[A]\x1A\nk=\x1A v \x1A\n"},
        // Values that read back as written, here and for the Windows functions.
        {"[A]\nk=1\n", "A", "k", "1", "'x'", "[A]\nk=\"'x'\"\n"},
        {"[A]\nk=1\n", "A", "k", "1", "\"x\"", "[A]\nk=\"\"x\"\"\n"},
        {"[A]\nk=1\n", "A", "k", "1", " lead", "[A]\nk=\" lead\"\n"},
        {"[A]\nk=1\n", "A", "k", "1", "tail\t", "[A]\nk=\"tail\t\"\n"},
        {"[A]\nk=1\n", "A", "k", "1", "'", "[A]\nk='\n"},
        {"[A]\nk=1\n", "A", "k", "1", "'x\"", "[A]\nk='x\"\n"},
        {"[A]\nk=1\n", "A", "k", "1", "a\r\nb", "[A]\nk=a  b\n"},
        // A line that holds the value stays as it is.
        {"[A]\nk = \"v\"  \n", "A", "k", "v", "v", "[A]\nk = \"v\"  \n"},
        {"[A]\nk=\" v\"\n", "A", "k", " v", " v", "[A]\nk=\" v\"\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toHex().toStdString() + " " + c.section + "/" + c.key);
        EXPECT_EQ(show(findValue(c.file, c.section, c.key)), show(c.reads));
        const QByteArray written = withValue(c.file, c.section, c.key, c.value);
        EXPECT_EQ(written.toHex(), c.written.toHex());
        EXPECT_EQ(show(findValue(written, c.section, c.key)), show(readBackOf(c.value)));
    }
}

// Writing a value and then the value read leaves the file as the first write left it,
// whatever the line held before.
TEST(ProfileText, WriteReadWriteIsAFixedPoint)
{
    const QByteArray head = cpText(u"ОТЗЫВ");
    const QByteArray before[] = {
        "Head_1= " + head, "Head_1=" + cpText(u" р"), "Head_1=\"old\"", "Head_1", "Other=1", "",
    };
    const QByteArray values[] = {
        head,    " " + head, "",      "  ",           "'q'",
        "\"q\"", "a\tb",     "\x1Ax", "two\r\nlines", raw("nul\0tail"),
    };
    for (const QByteArray &line : before) {
        const QByteArray file = "[Comm_Set]\r\n" + line + "\r\n[Next]\r\nHead_1=other\r\n";
        for (const QByteArray &value : values) {
            SCOPED_TRACE(line.toStdString() + " <- " + value.toHex().toStdString());
            const QByteArray once = withValue(file, "Comm_Set", "Head_1", value);
            const std::optional<QByteArray> read = findValue(once, "Comm_Set", "Head_1");
            ASSERT_TRUE(read);
            EXPECT_EQ(*read, readBackOf(value));
            EXPECT_EQ(withValue(once, "Comm_Set", "Head_1", *read), once);
            EXPECT_EQ(withValue(once, "Comm_Set", "Head_1", value), once);
            EXPECT_EQ(findValue(once, "Next", "Head_1"), QByteArray("other"));
        }
    }
}

namespace {

QByteArray utf16(QStringView text, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

} // namespace

// A file with a byte-order mark is read as Unicode and stays Unicode with its mark; the
// values cross to the code page and back.
TEST(ProfileText, UnicodeFilesStayUnicode)
{
    struct Form
    {
        const char *name;
        std::function<QByteArray(QStringView)> bytes;
    };
    const Form forms[] = {
        {"UTF-16 LE", [](QStringView t) { return utf16(t, false); }},
        {"UTF-16 BE", [](QStringView t) { return utf16(t, true); }},
        {"UTF-8", [](QStringView t) { return "\xEF\xBB\xBF" + t.toUtf8(); }},
    };
    // Other lines keep what the code page cannot hold, a pair of surrogates included.
    const QString file = QStringLiteral(u"[Comm_Set]\r\nHead_1=Отзыв\rName=Müller 日本 😀\n");
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        const QByteArray content = f.bytes(file);
        EXPECT_EQ(findValue(content, "comm_set", "Head_1"), cpText(u"Отзыв"));
        EXPECT_EQ(findValue(content, "Comm_Set", "Name"), cpText(u"Muller ?? ?"));
        EXPECT_EQ(withValue(content, "Comm_Set", "Head_1", cpText(u"Новый  ")).toHex(),
                  f.bytes(QStringLiteral(u"[Comm_Set]\r\nHead_1=\"Новый  \"\rName=Müller 日本 😀\n"))
                      .toHex());
        EXPECT_EQ(withValue(content, "Comm_Set", "Head_1", cpText(u"Отзыв")), content);
        EXPECT_EQ(withValue(content, "MSW_Set", "Str_Sp", "1").toHex(),
                  f.bytes(file + QStringLiteral(u"\r\n[MSW_Set]\r\nStr_Sp=1\r\n")).toHex());
    }
    // Nothing but the mark: an empty Unicode file. A lone surrogate and an odd last byte
    // are kept as they were.
    EXPECT_EQ(withValue("\xFF\xFE", "A", "k", "v"), utf16(u"[A]\r\nk=v\r\n", false));
    const QByteArray odd = utf16(u"[A]\nk=1\n", false) + QByteArray("\x00\xD8", 2) + "x";
    EXPECT_EQ(withValue(odd, "A", "k", "2"),
              utf16(u"[A]\nk=2\n", false) + QByteArray("\x00\xD8", 2) + "x");
    EXPECT_EQ(findValue(utf16(u"[A]\nk=1\n", false), "A", "k"), QByteArray("1"));
    EXPECT_FALSE(findValue(utf16(u"[A]\nk=1\n", false).mid(1), "A", "k"))
        << "without its mark the file is code-page text";
}

// Invalid UTF-8 in a file with the UTF-8 mark: one "?" for each invalid sequence, as
// Windows converts it (the cases were checked against Wine's MultiByteToWideChar): a lead
// byte with the continuation bytes that may follow it (a maximal subpart), but a second byte
// that makes an overlong form, a surrogate or too high a code point belongs to the bad
// sequence, and at the end of the file a cut sequence takes the rest with it.
TEST(ProfileText, InvalidUtf8ReadsAsOneMarkPerSequence)
{
    struct Case
    {
        QByteArray value;
        QByteArray reads;
        QByteArray readsAtTheEnd; // the same value on the file's last line, without line end
    };
    const Case cases[] = {
        {"a\x80\x62", "a?b", "a?b"}, // a lone continuation byte
        {"\xC3", "?", "?"},          // a cut two-byte sequence
        {"\xE2\x82x", "?x", "?x"},   // a cut three-byte sequence before a letter...
        {"x\xE2\x41", "x?A", "x?"},  // ... which the end of the file takes with it
        {"\xE2\x82\xE2\x82\xAC", "?" + cpText(u"€"), "?" + cpText(u"€")},
        {"\xF0\x9F\x98", "?", "?"}, // a cut four-byte sequence
        {"\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", "????A", "????"},
        {"\xC0\xAF", "??", "??"},                   // C0 never leads
        {"\xE0\x80\xAF", "??", "??"},               // an overlong form: E0 80, then AF
        {"\xED\xA0\x80", "??", "??"},               // a surrogate: ED A0, then 80
        {"\xF4\x90\x80\x80", "???", "???"},         // beyond U+10FFFF: F4 90, 80, 80
        {"\xF8\x88\x80\x80\x80", "?????", "?????"}, // five-byte forms are gone
        {"\xFE\xFF", "??", "??"},
        {"\xD0\x96\xD0\xB8\xD0\xB2", cpText(u"Жив"), cpText(u"Жив")}, // valid text stays
        {"\xF0\x9F\x98\x80", "?", "?"}, // one character outside the code page
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toHex().toStdString());
        const QByteArray file = "\xEF\xBB\xBF[A]\r\nk=" + c.value + "\r\n";
        EXPECT_EQ(show(findValue(file, "A", "k")), show(c.reads));
        EXPECT_EQ(show(findValue(file.chopped(2), "A", "k")), show(c.readsAtTheEnd));
        EXPECT_EQ(withValue(file, "A", "j", "1"), file + "j=1\r\n") << "the bytes stay as they are";
    }
}

// Edits in one pass give what the same edits one at a time give, byte for byte.
TEST(ProfileText, EditsInOnePassEqualEditsInTurn)
{
    const QByteArray fragments[] = {"[A]",       "[a]",   " [ B ] ",    "[C]",     "k=1", "K = 2",
                                    "j=",        "; k=c", "x",          "\"q\"=v", "",    "  ",
                                    "j = \"3\"", "k",     raw("k\0=z"), "\x1A"};
    const QByteArray names[][2] = {{"A", "k"}, {"a", "J"}, {"B", "k"}, {"C", "j"},
                                   {"D", "k"}, {"d", "x"}, {"E", "K"}};
    const QByteArray values[] = {"v1", "", "\"v2\"", " v3", cpText(u"Отзыв"), "1"};
    QRandomGenerator random(20261216);
    for (int round = 0; round < 3000; ++round) {
        QByteArray old = randomLines(random, fragments, 10);
        if (random.bounded(4) == 0)
            old = utf16(cp::toUnicode(old), random.bounded(2));

        QList<ProfileEdit> edits;
        const int editCount = 1 + random.bounded(8);
        QByteArray inTurn = old;
        for (int i = 0; i < editCount; ++i) {
            const auto &[section, key] = names[random.bounded(int(std::size(names)))];
            const QByteArray &value = values[random.bounded(int(std::size(values)))];
            edits.append({section, key, value});
            inTurn = withValue(inTurn, section, key, value);
        }
        std::string trace = old.toHex().toStdString();
        for (const ProfileEdit &e : edits)
            trace += " " + (e.section + "/" + e.key + "=" + e.value).toStdString();
        SCOPED_TRACE(trace);
        ASSERT_EQ(withValues(old, edits).toHex().toStdString(), inTurn.toHex().toStdString());
    }
}

TEST(ProfileIntegers, ValueForms)
{
    struct Case
    {
        const char *text;
        std::optional<qint32> expected;
    };
    const Case cases[] = {
        {"12", 12},
        {"  12", 12},
        {"+7", 7},
        {"-1", -1},
        {"007", 7},
        {"$10", 16},
        {"0x10", 16},
        {"0X1f", 31},
        {"x10", 16},
        {"XaB", 171},
        {"$FFFFFFFF", -1},
        {"$80000000", qint32(0x80000000u)},
        {"$00000000FF", 255},
        {"2147483647", 2147483647},
        {"-2147483648", qint32(-2147483647 - 1)},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"x", std::nullopt},
        {"-$10", std::nullopt},
        {"+0x10", std::nullopt},
        {"12pt", std::nullopt},
        {"12 ", std::nullopt},
        {"\t12", std::nullopt},
        {"1e3", std::nullopt},
        {"true", std::nullopt},
        {"$1G", std::nullopt},
        {"00x10", std::nullopt},
        {"1-2", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<qint32> got = parseInteger(c.text);
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (got && c.expected)
            EXPECT_EQ(*got, *c.expected) << '"' << c.text << '"';
    }
}

TEST(ProfileFile, EachReadSeesTheFileAsItIsNow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zenir.ini"));
    const ProfileFile ini(path);
    EXPECT_FALSE(QFile::exists(path)) << "creating the object touches nothing";

    // A default loses its trailing spaces (not tabs), then the double quotes around it.
    const std::pair<const char *, const char *> defaults[] = {
        {"  default  ", "  default"},
        {"\"quoted\"  ", "quoted"},
        {"tab\t", "tab\t"},
        {"\"a\" \t ", "\"a\" \t"},
        {"'single'", "'single'"},
        {"\"", "\""},
        {"   ", ""},
    };
    for (const auto &[given, expected] : defaults)
        EXPECT_EQ(ini.readText("S", "k", given), QByteArray(expected)) << given;
    EXPECT_EQ(ini.readInteger("S", "n", -5), -5);
    EXPECT_TRUE(ini.readBool("S", "b", true));
    EXPECT_FALSE(ini.readBool("S", "b", false));

    putFile(path, "[S]\r\nk=first\r\nempty=\r\nn=$10\r\nb=2\r\nw=true\r\nz=0\r\n"
                  "bare\r\nbare=hidden\r\nnumber\r\n");
    EXPECT_EQ(ini.readText("S", "k", "d"), QByteArray("first"));
    EXPECT_EQ(ini.readText("S", "empty", "d"), QByteArray(""));
    EXPECT_EQ(ini.readText("S", "bare", "d "), QByteArray("d"))
        << "a key without '=' gives the default";
    EXPECT_EQ(ini.readInteger("S", "number", 7), 7);
    EXPECT_EQ(ini.readInteger("S", "n", 0), 16);
    EXPECT_TRUE(ini.readBool("S", "b", false));
    EXPECT_FALSE(ini.readBool("S", "w", false));
    EXPECT_TRUE(ini.readBool("S", "w", true));
    EXPECT_FALSE(ini.readBool("S", "z", true));

    putFile(path, "[S]\nk=second\n");
    EXPECT_EQ(ini.readText("S", "k", "d"), QByteArray("second"));

    const ProfileFile folder(dir.path());
    EXPECT_EQ(folder.readText("S", "k", "d"), QByteArray("d"));
}

// Many keys read from one snapshot: the file as it was when it was read, whatever happens
// to it afterwards.
TEST(ProfileFile, ASnapshotAnswersFromTheContentItWasTaken)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zenir.ini"));
    const ProfileFile ini(path);
    putFile(path, utf16(u"[Comm_Set]\r\nHead_1=Отзыв\r\nn=$10\r\nb=1\r\n", false));
    const ProfileSnapshot taken = ini.snapshot();

    putFile(path, "[Comm_Set]\nHead_1=changed\nn=3\n");
    EXPECT_EQ(ini.readText("Comm_Set", "Head_1", "d"), QByteArray("changed"));
    for (const bool removed : {false, true}) {
        if (removed)
            QFile::remove(path);
        EXPECT_EQ(taken.readText("comm_set", "Head_1", "d"), cpText(u"Отзыв")) << removed;
        EXPECT_EQ(taken.readInteger("Comm_Set", "n", 0), 16) << removed;
        EXPECT_TRUE(taken.readBool("Comm_Set", "b", false)) << removed;
        EXPECT_EQ(taken.readText("Comm_Set", "missing", "\"d\"  "), QByteArray("d")) << removed;
    }
    EXPECT_EQ(ini.snapshot().readText("Comm_Set", "Head_1", "gone"), QByteArray("gone"));
}

TEST(ProfileFile, WritesReplaceTheFileAndKeepItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zenir.ini"));
    ProfileFile ini(path);
    ini.writeText("Comm_Set", "Head_1", cpText(u"ОТЗЫВ"));
    ini.writeInteger("MSW_Set", "Str_Sp", -1);
    ini.writeBool("MSW_Set", "Str_Per", true);
    ini.writeBool("MSW_Set", "MSW_FS", false);
    EXPECT_EQ(fileBytes(path), "[Comm_Set]\r\nHead_1=" + cpText(u"ОТЗЫВ") +
                                   "\r\n\r\n[MSW_Set]\r\nStr_Sp=-1\r\nStr_Per=1\r\nMSW_FS=0\r\n");

    const QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, perms));
    ini.writeInteger("MSW_Set", "Str_Sp", 255);
    EXPECT_EQ(ini.readInteger("MSW_Set", "Str_Sp", 0), 255);
    const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    EXPECT_EQ(QFile::permissions(path) & ~userBits, perms);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("Zenir.ini")})
        << "nothing is left beside the file";

    // A write that changes nothing leaves the file alone: saving unchanged settings
    // costs no replacement.
    struct stat before
    {
    }, after{};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    ini.writeInteger("MSW_Set", "Str_Sp", 255);
    ini.writeText("Comm_Set", "Head_1", cpText(u"ОТЗЫВ"));
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    ini.writeInteger("MSW_Set", "Str_Sp", 1);
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino) << "a change replaces the file";
}

// A settings file is text a person may edit: one larger than 16 MiB is neither read nor
// overwritten; one of exactly 16 MiB is both.
TEST(ProfileFile, LargerThan16MiBIsLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zenir.ini"));
    for (const qint64 size : {ProfileFile::maxSize, ProfileFile::maxSize + 1}) {
        SCOPED_TRACE(size);
        QByteArray bytes = "[S]\r\nk=old\r\n";
        bytes += QByteArray(size - bytes.size() - 2, ';') + "\r\n";
        ASSERT_EQ(bytes.size(), size);
        putFile(path, bytes);
        ProfileFile ini(path);
        const bool large = size > ProfileFile::maxSize;
        EXPECT_EQ(ini.tooLarge(), large);
        EXPECT_EQ(ini.readText("S", "k", "d"), QByteArray(large ? "d" : "old"));
        if (large) {
            EXPECT_EQ(errorOf([&] { ini.writeText("S", "k", "new"); }),
                      QStringLiteral("Unable to write to %1\n%2")
                          .arg(QDir::toNativeSeparators(path), ProfileFile::tooLargeReason()));
            EXPECT_EQ(fileBytes(path), bytes);
        } else {
            ini.writeText("S", "k", "new");
            EXPECT_EQ(ini.readText("S", "k", "d"), QByteArray("new"));
        }
    }
}

TEST(ProfileFile, ReadOnlyFileOrUnwritablePlaceFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zenir.ini"));
    const QByteArray old = "; kept\r\n[S]\r\nk=old\r\n";
    putFile(path, old);
    // No write bit at all: read-only for root as well.
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    const QString missingFolder = dir.filePath(QStringLiteral("no/such/Zenir.ini"));
    struct Case
    {
        QString path;
        QByteArray value;
        QString reason;
    };
    const Case cases[] = {
        {path, "new", QStringLiteral("Файл только для чтения.")},
        {path, "old", QStringLiteral("Файл только для чтения.")}, // even when nothing would change
        {missingFolder, "new", QStringLiteral("Нет такой папки.")},
        {dir.path(), "new", QStringLiteral("Это папка, а не файл.")},
    };
    for (const Case &c : cases) {
        ProfileFile ini(c.path);
        try {
            ini.writeText("S", "k", c.value);
            ADD_FAILURE() << "wrote " << c.path.toStdString();
        } catch (const Error &e) {
            EXPECT_EQ(e.text(), QStringLiteral("Unable to write to %1\n%2")
                                    .arg(QDir::toNativeSeparators(c.path), c.reason));
        }
    }
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_FALSE(QFile::exists(missingFolder));
    EXPECT_EQ(ProfileFile(path).readText("S", "k", "d"), QByteArray("old"));
}

TEST(ProfileFile, FolderWithoutWriteBitsFailsForEveryone)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    const QString existing = folder + QStringLiteral("/Zenir.ini");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    putFile(existing, "[S]\r\nk=old\r\n");
    const QString missing = folder + QStringLiteral("/Other.ini");
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
    for (const QString &path : {existing, missing}) {
        ProfileFile ini(path);
        EXPECT_THROW(ini.writeText("S", "k", "new"), Error) << path.toStdString();
    }
    QFile::setPermissions(folder, readOnly | QFile::WriteOwner);
    EXPECT_EQ(fileBytes(existing), QByteArray("[S]\r\nk=old\r\n"));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(ProfileFile, FullDiskKeepsTheOldFile)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows cannot limit the size of a process's files";
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zenir.ini"));
    const QByteArray old = "[S]\r\nk=old\r\n" + QByteArray(80, ';') + "\r\n";
    putFile(path, old);
    {
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        ProfileFile ini(path);
        EXPECT_THROW(ini.writeText("S", "k", QByteArray(200, 'v')), Error);
    }
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Zenir.ini")});
}

#ifndef Q_OS_WIN // POSIX permission bits
// Run as root, a save gives the new file the owner and group of the one it replaces, as
// well as its permissions, so the user's own saves still work. Section files are
// replaced the same way.
TEST(ProfileFile, ReplacingKeepsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zenir.ini"));
    const QByteArray name = QFile::encodeName(path);
    struct Writer
    {
        const char *name;
        std::function<void()> write;
    };
    const Writer writers[] = {
        {"settings file", [&] { ProfileFile(path).writeText("S", "k", "new"); }},
        {"whole file",
         [&] { EXPECT_EQ(saveWholeFile(path, "[S]\nk=new\n", nullptr), SaveFailure::None); }},
    };
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        putFile(path, "[S]\nk=old\n");
        ASSERT_EQ(::chown(name.constData(), 12345, 12346), 0);
        ASSERT_EQ(::chmod(name.constData(), 0640), 0);
        struct stat before
        {
        }, after{};
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        w.write();
        ASSERT_EQ(::stat(name.constData(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(after.st_uid, 12345u);
        EXPECT_EQ(after.st_gid, 12346u);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(ProfileFile(path).readText("S", "k", "d"), QByteArray("new"));
    }
    // A new file belongs to whoever writes it.
    const QString fresh = dir.filePath(QStringLiteral("new.ini"));
    ProfileFile(fresh).writeText("S", "k", "v");
    struct stat made
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &made), 0);
    EXPECT_EQ(made.st_uid, ::geteuid());
}
#endif
