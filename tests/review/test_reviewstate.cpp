#include "platform/codepage.h"
#include "review/reviewstate.h"
#include "review/sectiontable.h"
#include "support/printers.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zenir;

TEST(ReviewState, InitialValues)
{
    const ReviewState s;
    EXPECT_EQ(s.Head_2, cpText(u"на дипломный проект студента"));
    EXPECT_EQ(s.Head_3, cpText(u"Иванова Ивана Ивановича"));
    EXPECT_EQ(s.Head_3_im, cpText(u"Иванов Иван Иванович"));
    EXPECT_EQ(s.Head_4, cpText(u"по теме"));
    EXPECT_EQ(s.Foot_11, cpText(u"Руководитель дипломной работы"));
    EXPECT_FALSE(s.Head_1.isEmpty());
    EXPECT_EQ(cp::toUnicode(s.Head_1), cp::toUnicode(s.Head_1).toUpper());
    EXPECT_FALSE(s.Foot_12.isEmpty());
    EXPECT_FALSE(s.Foot_2.isEmpty());
    EXPECT_TRUE(s.TitleLine.isEmpty());
    EXPECT_FALSE(s.Str_Per);
    EXPECT_EQ(s.Str_Sp, 1);
    EXPECT_FALSE(s.MSW_FS);
    EXPECT_TRUE(s.BanFileExit.isEmpty());
    EXPECT_TRUE(s.AttCloseMSWOnExit);
    EXPECT_TRUE(s.ForceTerminateMSW);
    for (int row = 1; row <= 5; ++row)
        EXPECT_TRUE(s.parField(row).isEmpty());
    EXPECT_FALSE(s.FlagExtMacrosOnLoad);
    EXPECT_EQ(s.FontName, QByteArrayView("Arial"));
    EXPECT_EQ(s.FontSize, 12);
    EXPECT_FALSE(s.FontBold || s.FontItalic || s.FontUnderline || s.FontStrikeout);
    EXPECT_EQ(s.FontStyle, 0);
    EXPECT_TRUE(s.StartDir.isEmpty());
    EXPECT_EQ(s.CurrentSection, 0);
    EXPECT_FALSE(s.WordBasicSession);
}

TEST(ReviewState, TextFieldsKeepTheirCapacity)
{
    ReviewState s;
    s.Head_1 = QByteArray(300, 'x');
    s.FontName = QByteArray(200, 'F');
    EXPECT_EQ(s.Head_1.bytes(), QByteArray(255, 'x'));
    EXPECT_EQ(s.FontName.bytes(), QByteArray(128, 'F'));
}

TEST(TitleRule, ComposesAndCuts)
{
    ReviewState s;
    s.Head_51 = "";
    s.Head_52 = "";
    composeTitleLine(s);
    EXPECT_EQ(s.TitleLine, QByteArrayView(" ' ' "));

    s.Head_51 = "First";
    s.Head_52 = "second";
    composeTitleLine(s);
    EXPECT_EQ(s.TitleLine, QByteArrayView(" 'First second' "));

    // 2 + 200 + 1 + 52 = 255: no closing apostrophe and blank.
    s.Head_51 = QByteArray(200, 'a');
    s.Head_52 = QByteArray(200, 'b');
    composeTitleLine(s);
    EXPECT_EQ(s.TitleLine.bytes(), " '" + QByteArray(200, 'a') + " " + QByteArray(52, 'b'));
}

TEST(SectionTable, RowsPathsAndFilters)
{
    ReviewState s;
    s.StartDir = QStringLiteral("/home/sv/zenir");
    // What the program appends to StartDir uses the platform's separator.
    const auto under = [](const QString &start, const char *relative) {
        return start + QDir::toNativeSeparators(QLatin1String(relative));
    };
    const char *expected[] = {"/About/Default.abt", "/How/Default.how", "/Person/Default.prs",
                              "/Useful/Default.use", "/Infer/Default.inf"};
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(defaultPath(s, row), under(s.StartDir, expected[row - 1]));
    EXPECT_EQ(sectionFolder(s, 2), under(s.StartDir, "/How/"));

    s.StartDir = QStringLiteral("/"); // a separator is inserted whatever StartDir ends with
    EXPECT_EQ(defaultPath(s, 1), under(s.StartDir, "/About/Default.abt"));

    EXPECT_EQ(sectionFilter(1), QStringLiteral("ABT - files|*.abt|All files|*.*"));
    EXPECT_EQ(sectionFilter(5), QStringLiteral("INF - files|*.inf|All files|*.*"));
    EXPECT_EQ(defaultFileName(4), QStringLiteral("Default.use"));
    EXPECT_EQ(sectionRow(3).title, QStringLiteral("Личный вклад разработчика"));
}

// Paths are the file system's: neither cut nor turned into the code page's letters.
TEST(SectionTable, PathsKeepTheStartDirectoryWhole)
{
    const QString starts[] = {QString(260, QLatin1Char('d')), QStringLiteral("/home/Müller 日本"),
                              QStringLiteral("/home/руководитель")};
    for (const QString &start : starts) {
        ReviewState s;
        s.StartDir = start;
        EXPECT_EQ(defaultPath(s, 1),
                  start + QDir::toNativeSeparators(QStringLiteral("/About/Default.abt")));
        EXPECT_EQ(startDirFile(s, QStringLiteral("Zenir.ini")),
                  start + QDir::separator() + QStringLiteral("Zenir.ini"));
    }
}

TEST(SectionTable, MemoRowIsExactAndCaseSensitive)
{
    EXPECT_EQ(memoRow("Memo_About"), 1);
    EXPECT_EQ(memoRow("Memo_Infer"), 5);
    EXPECT_EQ(memoRow("memo_about"), 0);
    EXPECT_EQ(memoRow("Memo_About "), 0);
    EXPECT_EQ(memoRow(""), 0);
    EXPECT_EQ(memoRow("Head_1"), 0);
}
