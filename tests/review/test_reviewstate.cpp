/*
 * Checks the data behind a review without any window: its starting values, the capacity of its
 * text fields, the title line put together from two of them, and the table that ties rows 1 to 5
 * to folders, file filters and memo names. A test that needs a state builds its own and sets
 * StartDir or a text by hand, so nothing carries over between tests. The directories named here
 * are never created: the path rules have to work on the text of a path alone. Paths are expected
 * with the platform's separator, but the stored relative form has "/" everywhere.
 */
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
    // No letter of the heading is lower case. It is decoded first because upper-casing bytes would
    // change the ASCII letters only.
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
    // Rows count from 1, so 0 says that no section is current.
    EXPECT_EQ(s.CurrentSection, 0);
    EXPECT_FALSE(s.WordBasicSession);
}

// A value that is too long is cut at the end, without an error, and the limit belongs to the
// field: 255 bytes for one, 128 for the other.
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
    // With both parts empty the five fixed characters remain: blank, apostrophe, blank,
    // apostrophe, blank.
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
    // The folder keeps its closing separator, so a file name can follow it directly.
    EXPECT_EQ(sectionFolder(s, 2), under(s.StartDir, "/How/"));

    s.StartDir = QStringLiteral("/"); // a separator is inserted whatever StartDir ends with
    // With "/" as separator this is "//About/Default.abt"; the double separator is expected.
    EXPECT_EQ(defaultPath(s, 1), under(s.StartDir, "/About/Default.abt"));

    // Descriptions and patterns alternate, all parted by "|".
    EXPECT_EQ(sectionFilter(1), QStringLiteral("ABT - files|*.abt|All files|*.*"));
    EXPECT_EQ(sectionFilter(5), QStringLiteral("INF - files|*.inf|All files|*.*"));
    EXPECT_EQ(defaultFileName(4), QStringLiteral("Default.use"));
    EXPECT_EQ(sectionRow(3).title, QStringLiteral("Личный вклад разработчика"));
}

// Paths are the file system's: neither cut nor turned into the code page's letters.
TEST(SectionTable, PathsKeepTheStartDirectoryWhole)
{
    // 260 letters are more than the 255 a heading holds, and the second name mixes in letters from
    // outside Cyrillic; either would suffer if the path went through a text field of the state.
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

// A section path in the start directory is kept relative to it, names separated by "/", so
// that a review folder copied, moved or renamed keeps its own texts; one elsewhere is kept
// as it is.
TEST(SectionTable, PathsInTheStartDirectoryAreStoredRelativeToIt)
{
    // The literals hold Cyrillic in UTF-8, which a Latin-1 conversion would garble.
    const auto native = [](const char *path) {
        return QDir::toNativeSeparators(QString::fromUtf8(path));
    };
    ReviewState s;
    s.StartDir = native("/home/sv/студент 01");
    // A path is cleaned before it is compared, so "./How/../How/a.how" is stored as "How/a.how",
    // and one that leaves through ".." counts as outside. Sharing the first letters is not enough:
    // "студент 011" begins like "студент 01" but is another folder, so the match must end at a
    // separator.
    const struct
    {
        const char *path;
        const char *stored; // nothing: the path itself
    } cases[] = {
        {"/home/sv/студент 01/About/Default.abt", "About/Default.abt"},
        {"/home/sv/студент 01/Отзывы/2026/a.how", "Отзывы/2026/a.how"},
        {"/home/sv/студент 01/./How/../How/a.how", "How/a.how"},
        {"/home/sv/студент 01", nullptr}, // the folder itself
        {"/home/sv/студент 011/a.abt", nullptr},
        {"/home/sv/студент 01/../студент 02/a.abt", nullptr},
        {"/home/sv/a.abt", nullptr},
        {"/dev/zero", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = native(c.path);
        EXPECT_EQ(storedPathForm(s, path), c.stored ? QString::fromUtf8(c.stored) : path);
        EXPECT_EQ(inStartDir(s, path), c.stored != nullptr);
        // Both sides are cleaned, since a path with "." or ".." comes back without them: the same
        // file, not the same characters.
        if (c.stored)
            EXPECT_EQ(QDir::cleanPath(
                          QDir::fromNativeSeparators(pathFromStored(s, storedPathForm(s, path)))),
                      QDir::cleanPath(QDir::fromNativeSeparators(path)))
                << "reads back as the same file";
    }
    EXPECT_EQ(pathFromStored(s, QStringLiteral("About/Default.abt")), defaultPath(s, 1));
    EXPECT_EQ(pathFromStored(s, native("/srv/a.abt")), native("/srv/a.abt"));
    // An empty stored path stays empty and does not turn into the start directory.
    EXPECT_EQ(pathFromStored(s, QString()), QString());
    EXPECT_FALSE(inStartDir(s, QString()));

    // The root is itself a separator, so only that one character comes off; a rule that looks for
    // another one after StartDir would find nothing here.
    s.StartDir = native("/");
    EXPECT_EQ(storedPathForm(s, native("/About/a.abt")), QStringLiteral("About/a.abt"));
}

// 0 is the answer for a name that is no memo's, a label's included; no row uses it.
TEST(SectionTable, MemoRowIsExactAndCaseSensitive)
{
    EXPECT_EQ(memoRow("Memo_About"), 1);
    EXPECT_EQ(memoRow("Memo_Infer"), 5);
    EXPECT_EQ(memoRow("memo_about"), 0);
    EXPECT_EQ(memoRow("Memo_About "), 0);
    EXPECT_EQ(memoRow(""), 0);
    EXPECT_EQ(memoRow("Head_1"), 0);
}
