#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/profilefile.h"
#include "support/files.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using namespace zenir;
using namespace zenir::profile;

namespace {

std::string show(const std::optional<QByteArray> &v)
{
    return v ? '"' + v->toStdString() + '"' : std::string("<missing>");
}

// What a written value reads back as: the blanks around it do not count.
QByteArray readBackOf(const QByteArray &value)
{
    QByteArray out = value;
    out.replace('\r', ' ').replace('\n', ' ');
    return out.trimmed();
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
        ";Hidden=x",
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
        {"Comm_Set", "Hidden", std::nullopt},
        {"Comm_Set", ";Hidden", std::nullopt},
        {"Comm_Set", "Global", std::nullopt},
        {"Comm_Set", "Late", std::nullopt},
        {"Comm_Set", "Str_Sp", std::nullopt},
        {"Missing", "k", std::nullopt},
    };
    for (const char *eol : {"\n", "\r\n"}) {
        QByteArray content;
        for (const QByteArray &line : lines)
            content += line + eol;
        for (const Case &c : cases)
            EXPECT_EQ(show(findValue(content, c.section, c.key)), show(c.expected))
                << c.section << "/" << c.key << (eol[0] == '\r' ? " CR LF" : " LF");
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
    };
    const QByteArray base = "[S]\r\nold=1\r\nk=before\r\n";
    for (const QByteArray &v : values) {
        const QByteArray expected = readBackOf(v);
        EXPECT_EQ(show(findValue(withValue(base, "S", "k", v), "S", "k")), show(expected))
            << "replacing " << v.toStdString();
        EXPECT_EQ(show(findValue(withValue(base, "S", "new", v), "S", "new")), show(expected))
            << "adding " << v.toStdString();
        const QByteArray written = withValue(base, "S", "k", v);
        EXPECT_EQ(written.count('\n'), base.count('\n')) << "a value never adds a line";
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
        QByteArray old;
        const int lineCount = random.bounded(12);
        for (int i = 0; i < lineCount; ++i) {
            old += fragments[random.bounded(int(std::size(fragments)))];
            old += random.bounded(2) ? "\r\n" : "\n";
        }
        if (!old.isEmpty() && random.bounded(3) == 0)
            old.chop(old.endsWith("\r\n") ? 2 : 1);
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
        EXPECT_FALSE(oldMiddle.contains('\n')) << "more than one old line changed";
        if (!findValue(old, section, key))
            EXPECT_TRUE(oldMiddle.isEmpty()) << "adding a key changed old bytes";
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

    EXPECT_EQ(ini.readText("S", "k", "  default  "), QByteArray("  default"));
    EXPECT_EQ(ini.readInteger("S", "n", -5), -5);
    EXPECT_TRUE(ini.readBool("S", "b", true));
    EXPECT_FALSE(ini.readBool("S", "b", false));

    putFile(path, "[S]\r\nk=first\r\nempty=\r\nn=$10\r\nb=2\r\nw=true\r\nz=0\r\n");
    EXPECT_EQ(ini.readText("S", "k", "d"), QByteArray("first"));
    EXPECT_EQ(ini.readText("S", "empty", "d"), QByteArray(""));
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
    };
    const Case cases[] = {
        {path, "new"},
        {path, "old"}, // even when nothing would change
        {missingFolder, "new"},
        {dir.path(), "new"},
    };
    for (const Case &c : cases) {
        ProfileFile ini(c.path);
        try {
            ini.writeText("S", "k", c.value);
            ADD_FAILURE() << "wrote " << c.path.toStdString();
        } catch (const Error &e) {
            EXPECT_EQ(e.text(),
                      QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(c.path));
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
