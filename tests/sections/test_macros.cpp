/*
 * Checks ReplaceString against a table of written results and against slowReplace, a plain scan
 * that moves byte by byte and serves as a second opinion. The table fixes what each kind of text
 * and value gives; the random test then looks for overlaps the table does not name. Both functions
 * work on code page bytes, which are turned to Unicode for the written results.
 */
#include "platform/codepage.h"
#include "sections/macros.h"

#include <gtest/gtest.h>
#include <random>

using namespace zenir;

namespace {

// The cast matters where char is signed: 0xA0 would be negative there and count as a blank.
// Everything from NUL to the space is trimmed.
bool isTrimmed(char c)
{
    return uchar(c) <= 0x20;
}

// The scan as the command describes it, position by position, with the one addition for a
// value that holds its own macro behind its first byte: the scan resumes behind the copy.
QByteArray slowReplace(QByteArray text, const QByteArray &macro, const QByteArray &value)
{
    if (text.isEmpty())
        return text;
    // The search starts at 1 because a macro at the very start of the value is passed by the
    // single step below. One further in would be met again in each new copy, and the text would
    // grow without end.
    const bool resumeBehind = value.indexOf(macro, 1) >= 0;
    qsizetype p = 0;
    while (p < text.size()) {
        if (p + macro.size() <= text.size() && text.mid(p, macro.size()) == macro) {
            text = text.left(p) + value + text.mid(p + macro.size());
            if (resumeBehind) {
                p += value.size();
                continue;
            }
        }
        // This step is also taken after a replacement, so the scan goes on at the second byte of
        // the value. With an empty value it jumps over a byte of the text: "#FIR##FIR#" becomes
        // "#FIR#" at 0, the scan goes on at 1 and the second macro stays.
        ++p;
    }
    // Trimming comes last, so blanks that a value brings to either end go as well.
    while (!text.isEmpty() && isTrimmed(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isTrimmed(text.back()))
        text.chop(1);
    return text;
}

struct ReplaceCase
{
    const char *name;
    const char16_t *text;
    const char *macro;
    const char16_t *value;
    const char16_t *expected;
};

} // namespace

TEST(ReplaceString, Cases)
{
    const ReplaceCase cases[] = {
        {"empty text", u"", "#FIR#", u"Иванова", u""},
        {"blanks and breaks only", u" \t\r\n \x01", "#FIR#", u"Иванова", u""},
        {"no macro, still trimmed", u"\r\n  Текст\tбез\x01 макросов \r\n", "#FIR#", u"Иванова",
         u"Текст\tбез\x01 макросов"},
        {"lower case is no macro", u"#fir#", "#FIR#", u"Иванова", u"#fir#"},
        {"macro at the end", u"студента #FIR#", "#FIR#", u"Иванова", u"студента Иванова"},
        {"macro cut short at the end", u"студента #FIR", "#FIR#", u"Иванова", u"студента #FIR"},
        {"two adjacent", u"#FIR##FIR#", "#FIR#", u"Иванова", u"ИвановаИванова"},
        {"two overlapping", u"#FIR#FIR#", "#FIR#", u"Иванова", u"ИвановаFIR#"},
        {"empty value joins the neighbours", u"a#FIR#b", "#FIR#", u"", u"ab"},
        {"empty value: the byte behind is not scanned", u"#FIR##FIR#", "#FIR#", u"", u"#FIR#"},
        {"value starting with its macro", u"x #FIR# y", "#FIR#", u"#FIR# Петров",
         u"x #FIR# Петров y"},
        {"value holding another macro keeps it", u"x #FIR# y", "#FIR#", u"#TIT#", u"x #TIT# y"},
        {"an occurrence running from the value into the text", u"#FIR#FIR#", "#FIR#", u"Иванов#",
         u"ИвановИванов#"},
        {"title inside a sentence", u"на тему#TIT#утверждена", "#TIT#", u" 'Программа ЭВМ' ",
         u"на тему 'Программа ЭВМ' утверждена"},
        {"title at the end", u"на тему #TIT#", "#TIT#", u" 'Программа ЭВМ' ",
         u"на тему  'Программа ЭВМ'"},
        {"value holding its macro behind its start", u"#FIR# и #FIR#.", "#FIR#", u"Петров #FIR#",
         u"Петров #FIR# и Петров #FIR#."},
        {"title holding its own macro", u"Тема#TIT#", "#TIT#", u" '#TIT#' ", u"Тема '#TIT#'"},
        {"value holding its macro twice", u"#FIR##FIR#", "#FIR#", u"#FIR##FIR#",
         u"#FIR##FIR##FIR##FIR#"},
    };
    for (const ReplaceCase &c : cases) {
        const QByteArray text = cpText(c.text);
        const QByteArray value = cpText(c.value);
        const QByteArray got = ReplaceString(text, c.macro, value);
        EXPECT_EQ(cp::toUnicode(got), QString::fromUtf16(c.expected)) << c.name;
        EXPECT_EQ(got, slowReplace(text, c.macro, value)) << c.name;
    }
}

TEST(ReplaceString, BytesAboveTheBlankAreNotTrimmed)
{
    // 0xA0 is the code page's no-break space: above 0x20, so it stays.
    EXPECT_EQ(ReplaceString("\xA0x\xA0", "#FIR#", "v"), QByteArray("\xA0x\xA0"));
    // The length is given because the text holds NUL bytes; they are below the blank and go.
    EXPECT_EQ(ReplaceString(QByteArray("\0x\0", 3), "#FIR#", "v"), QByteArray("x"));
}

// Random texts and values built from the macro's own bytes, against the scan position by
// position: every way occurrences can overlap, join or hide in a value.
TEST(ReplaceString, AgreesWithTheScanOnRandomTexts)
{
    const QByteArray macro = "#FIR#";
    const QByteArray values[] = {"",      "#",      "#F",     "R#",      "FIR#",      "#FIR",
                                 "#FIR#", "#FIR#x", "x#FIR#", "I#FIR#I", "#FIR#FIR#", "ab#FI"};
    const char alphabet[] = "#FIRx \n";
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 random(4711);
    for (int round = 0; round < 20000; ++round) {
        QByteArray text;
        const int length = int(random() % 24);
        // One is taken off the size to keep the literal's closing NUL out of the draw.
        for (int i = 0; i < length; ++i)
            text.append(alphabet[random() % (sizeof alphabet - 1)]);
        const QByteArray &value = values[random() % std::size(values)];
        ASSERT_EQ(ReplaceString(text, macro, value), slowReplace(text, macro, value))
            << "text \"" << text.toStdString() << "\" value \"" << value.toStdString() << '"';
    }
}
