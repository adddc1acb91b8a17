#include "platform/startfolder.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zenir;

TEST(StartFolder, HomeWithoutArgumentsMeansTheProgramsOwnFolder)
{
    const QString home = QStringLiteral("/home/u");
    const struct
    {
        const char *what;
        QStringList arguments;
        QString current;
        QString documents;
        QString path;
        bool own;
    } cases[] = {
        {"home, no documents folder", {}, home, {}, QStringLiteral("/home/u/ZENIR"), true},
        {"home, documents",
         {},
         home,
         QStringLiteral("/home/u/Документы"),
         QStringLiteral("/home/u/Документы/ZENIR"),
         true},
        {"home, trailing separator",
         {},
         QStringLiteral("/home/u/"),
         {},
         QStringLiteral("/home/u/ZENIR"),
         true},
        {"home, Qt's own option only",
         {QStringLiteral("-style=fusion")},
         home,
         {},
         QStringLiteral("/home/u/ZENIR"),
         true},
        {"elsewhere", {}, QStringLiteral("/srv/reviews"), {}, {}, false},
        {"a folder below home", {}, QStringLiteral("/home/u/run"), {}, {}, false},
        {"a folder argument, relative",
         {QStringLiteral("2026")},
         home,
         {},
         QStringLiteral("/home/u/2026"),
         false},
        {"a folder argument, absolute",
         {QStringLiteral("/srv/r")},
         QStringLiteral("/tmp"),
         {},
         QStringLiteral("/srv/r"),
         false},
    };
    for (const auto &c : cases) {
        const StartFolder chosen = chooseStartFolder({c.arguments, c.current, home, c.documents});
        EXPECT_EQ(chosen.path, c.path) << c.what;
        EXPECT_EQ(chosen.own, c.own) << c.what;
    }
}

TEST(StartFolder, SeedingKeepsTheUsersFiles)
{
    QTemporaryDir from, to;
    putFile(from.filePath(QStringLiteral("Read_Me.txt")), "help");
    putFile(from.filePath(QStringLiteral("About/Default.abt")), "about");
    putFile(from.filePath(QStringLiteral("How/Default.how")), "how");
    putFile(to.filePath(QStringLiteral("About/Default.abt")), "mine");

    EXPECT_TRUE(seedFolder(from.path(), to.path()));
    EXPECT_EQ(fileBytes(to.filePath(QStringLiteral("Read_Me.txt"))), "help");
    EXPECT_EQ(fileBytes(to.filePath(QStringLiteral("About/Default.abt"))), "mine");
    EXPECT_EQ(fileBytes(to.filePath(QStringLiteral("How/Default.how"))), "how");
}

TEST(StartFolder, AStartInTheHomeFolderMakesSeedsAndEntersTheOwnFolder)
{
    QTemporaryDir home, texts;
    putFile(texts.filePath(QStringLiteral("Read_Me.txt")), "help");
    putFile(texts.filePath(QStringLiteral("Infer/Default.inf")), "infer");
    const QString oldHome = qEnvironmentVariable("HOME");
    const QString oldCwd = QDir::currentPath();
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit()); // no user folder list
    QDir::setCurrent(home.path());

    EXPECT_EQ(enterStartFolder({}, texts.path()), QString());
    const QString own = home.filePath(QStringLiteral("ZENIR"));
    EXPECT_EQ(QDir::currentPath(), own);
    EXPECT_EQ(fileBytes(own + QStringLiteral("/Infer/Default.inf")), "infer");

    // Elsewhere, nothing moves; a folder named as the argument is entered, not made.
    const QString there = home.filePath(QStringLiteral("there"));
    EXPECT_EQ(enterStartFolder({}, texts.path()), QString());
    EXPECT_EQ(QDir::currentPath(), own);
    EXPECT_EQ(enterStartFolder({there}, texts.path()),
              QStringLiteral("Папка %1 не найдена.").arg(QDir::toNativeSeparators(there)));
    EXPECT_FALSE(QFileInfo::exists(there));

    QDir::setCurrent(oldCwd);
    qputenv("HOME", oldHome.toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(StartFolder, InstalledTextsLieInTheSharedFolderBesideThePrograms)
{
    QTemporaryDir prefix;
    QDir(prefix.path()).mkpath(QStringLiteral("bin"));
    EXPECT_EQ(installedTextsFolder(prefix.filePath(QStringLiteral("bin"))), QString());
    putFile(prefix.filePath(QStringLiteral("share/zenir/Read_Me.txt")), "help");
    EXPECT_EQ(installedTextsFolder(prefix.filePath(QStringLiteral("bin"))),
              prefix.filePath(QStringLiteral("share/zenir")));
}
