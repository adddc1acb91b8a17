#include "platform/startfolder.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace zenir;

TEST(StartFolder, HomeWithoutArgumentsMeansTheProgramsOwnFolder)
{
    const QString home = QStringLiteral("/home/u");
    const struct
    {
        const char *what;
        QString folder; // the folder argument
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
        {"elsewhere", {}, QStringLiteral("/srv/reviews"), {}, {}, false},
        {"a folder below home", {}, QStringLiteral("/home/u/run"), {}, {}, false},
        {"a folder argument, relative",
         QStringLiteral("2026"),
         home,
         {},
         QStringLiteral("/home/u/2026"),
         false},
        {"a folder argument, absolute",
         QStringLiteral("/srv/r"),
         QStringLiteral("/tmp"),
         {},
         QStringLiteral("/srv/r"),
         false},
    };
    for (const auto &c : cases) {
        const StartFolderChoice chosen = chooseStartFolder({c.folder, c.current, home, c.documents});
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

    EXPECT_EQ(enterStartFolder({}, texts.path()).text, QString());
    const QString own = home.filePath(QStringLiteral("ZENIR"));
    EXPECT_EQ(QDir::currentPath(), own);
    EXPECT_EQ(fileBytes(own + QStringLiteral("/Infer/Default.inf")), "infer");

    // Elsewhere, nothing moves; a folder named as the argument is entered, not made, and
    // one that cannot be entered is refused, not replaced by another.
    const QString there = home.filePath(QStringLiteral("there"));
    EXPECT_EQ(enterStartFolder({}, texts.path()).text, QString());
    EXPECT_EQ(QDir::currentPath(), own);
    const StartFolderProblem problem = enterStartFolder({there, {}}, texts.path());
    EXPECT_EQ(problem.text,
              QStringLiteral("Папка %1 не найдена.").arg(QDir::toNativeSeparators(there)));
    EXPECT_TRUE(problem.fatal);
    EXPECT_FALSE(QFileInfo::exists(there));
    EXPECT_EQ(QDir::currentPath(), own);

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

// A folder argument that cannot be used is refused with the reason; the current folder stays.
TEST(StartFolder, AFolderThatCannotBeEnteredIsRefused)
{
    QTemporaryDir dir;
    putFile(dir.filePath(QStringLiteral("отзыв.txt")), "a file");
    const FolderReturn back;
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const struct
    {
        QString argument;
        QString problem;
    } cases[] = {
        {QStringLiteral("нет"), QStringLiteral("Папка %1 не найдена.")},
        {QStringLiteral("отзыв.txt"), QStringLiteral("%1 не папка, а файл.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        EXPECT_EQ(enterFolder({c.argument, {}}),
                  c.problem.arg(QDir::toNativeSeparators(dir.filePath(c.argument))));
        EXPECT_EQ(QFileInfo(QDir::currentPath()), QFileInfo(dir.path()));
    }
    EXPECT_EQ(enterFolder({QStringLiteral("."), {}}), QString());
    EXPECT_TRUE(back.back());
}

#ifndef Q_OS_WIN
// Folder names that are not UTF-8, as unzip of a Windows archive or an old USB stick gives
// them (Latin-1 "café", Windows-1251 "Отзывы"): Qt decodes them with replacement characters,
// which name another folder (here one exists). They are entered by their bytes and reached
// through the current folder; the user sees the replacement characters.
TEST(StartFolder, NamesThatAreNotUtf8AreEnteredByTheirBytes)
{
    QTemporaryDir dir;
    const QByteArray parent = QFile::encodeName(dir.path()) + '/';
    const struct
    {
        QByteArray name;
        QString decoded;
    } cases[] = {
        {"caf\xe9", QStringLiteral("caf\uFFFD")},
        {"\xce\xf2\xe7\xfb\xe2\xfb", QString(6, QChar(0xFFFD))},
    };
    const FolderReturn back;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toHex().toStdString());
        ASSERT_EQ(::mkdir((parent + c.name).constData(), 0755), 0);
        const QString lookAlike = dir.filePath(c.decoded);
        ASSERT_TRUE(QDir().mkpath(lookAlike));
        for (const QByteArray &argument : {parent + c.name, c.name}) { // absolute, relative
            ASSERT_TRUE(QDir::setCurrent(dir.path()));
            EXPECT_EQ(enterFolder({QFile::decodeName(argument), argument}), QString());
            EXPECT_EQ(currentFolderPath(), QStringLiteral("/proc/self/cwd"));
            putFile(currentFolderPath() + QStringLiteral("/About/Default.abt"), argument);
            struct stat st;
            EXPECT_EQ(::stat((parent + c.name + "/About/Default.abt").constData(), &st), 0);
            EXPECT_EQ(shownPath(currentFolderPath() + QStringLiteral("/About/Default.abt")),
                      lookAlike + QStringLiteral("/About/Default.abt"));
            EXPECT_FALSE(QFileInfo::exists(lookAlike + QStringLiteral("/About")));
        }
    }
    // A name that is UTF-8 is its own path, shown as it is.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(currentFolderPath(), QDir::toNativeSeparators(QDir::currentPath()));
    EXPECT_EQ(shownPath(QStringLiteral("/proc/self/cwdx")), QStringLiteral("/proc/self/cwdx"));
    EXPECT_TRUE(back.back());
}
#endif
