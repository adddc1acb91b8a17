#include "platform/startfolder.h"
#include "support/files.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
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
        const StartFolderChoice chosen =
            chooseStartFolder({c.folder, c.current, home, c.documents});
        EXPECT_EQ(chosen.path, c.path) << c.what;
        EXPECT_EQ(chosen.own, c.own) << c.what;
    }
}

// On Windows a start from the Run box, a shortcut without a working folder or a double click
// on zenir.exe lands in a folder that is no review folder: any such start works in the
// program's own folder; a review folder is worked in where it is.
TEST(StartFolder, OnWindowsEveryStartOutsideAReviewFolderMeansTheOwnFolder)
{
    const QString home = QStringLiteral("C:/Users/u");
    const QString documents = QStringLiteral("C:/Users/u/Documents");
    const struct
    {
        const char *what;
        QString current;
        bool reviewHere;
        QString path;
    } cases[] = {
        {"the profile", home, false, QStringLiteral("C:/Users/u/Documents/ZENIR")},
        {"the program's folder", QStringLiteral("C:/Users/u/AppData/Local/Programs/ZENIR"), false,
         QStringLiteral("C:/Users/u/Documents/ZENIR")},
        {"a review folder", QStringLiteral("D:/Отзывы 2026"), true, {}},
        {"the own folder, made empty", QStringLiteral("C:/Users/u/Documents/ZENIR"), false,
         QStringLiteral("C:/Users/u/Documents/ZENIR")},
    };
    for (const auto &c : cases) {
        StartFolderFacts facts{{}, c.current, home, documents, c.reviewHere};
        facts.ownOutsideReviews = true;
        const StartFolderChoice chosen = chooseStartFolder(facts);
        EXPECT_EQ(chosen.path, c.path) << c.what;
        EXPECT_EQ(chosen.own, !c.path.isEmpty()) << c.what;
    }
}

// The program's own folder gets the help and the sample sections from among the installed
// files (on Windows: beside zenir.exe, with the program, its licences and its dictionaries),
// once: a second start changes nothing, and the user's edits stay.
TEST(StartFolder, TheOwnFolderIsSeededWithTheTextsOnlyAndOnce)
{
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("Programs/ZENIR"));
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    const QByteArrayList texts{"Read_Me.txt",        "About/Default.abt",  "How/Default.how",
                               "Person/Default.prs", "Useful/Default.use", "Infer/Default.inf"};
    for (const QByteArray &name : texts)
        putFile(program + QLatin1Char('/') + QString::fromLatin1(name), name);
    for (const char *other : {"zenir.exe", "COPYRIGHT.txt", "uninstall.exe", "dict/ru_RU.dic"})
        putFile(program + QLatin1Char('/') + QString::fromLatin1(other), other);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    StartFolderFacts where;
    where.home = root.filePath(QStringLiteral("home"));
    where.documents = root.filePath(QStringLiteral("Documents"));
    where.ownOutsideReviews = true;
    const QString own = root.filePath(QStringLiteral("Documents/ZENIR"));
    // Made empty beforehand, as the installer makes it for its shortcut to start in.
    ASSERT_TRUE(QDir().mkpath(own));
    const FolderReturn back;

    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    const StartFolderProblem first = enterStartFolder({}, program, where);
    EXPECT_EQ(first.text, QString());
    EXPECT_EQ(first.made, QDir::toNativeSeparators(own));
    EXPECT_EQ(QFileInfo(QDir::currentPath()), QFileInfo(own));
    QStringList seeded;
    for (QDirIterator it(own, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        seeded.append(QDir(own).relativeFilePath(it.next()));
    seeded.sort();
    QStringList expected;
    for (const QByteArray &name : texts)
        expected.append(QString::fromLatin1(name));
    expected.sort();
    EXPECT_EQ(seeded, expected);
    for (const QByteArray &name : texts)
        EXPECT_EQ(fileBytes(own + QLatin1Char('/') + QString::fromLatin1(name)), name);

    putFile(own + QStringLiteral("/About/Default.abt"), "mine");
    putFile(own + QStringLiteral("/About/Ivanov.abt"), "Ivanov");
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    const StartFolderProblem second = enterStartFolder({}, program, where);
    EXPECT_EQ(second.text, QString());
    EXPECT_EQ(second.made, QString()); // told once
    EXPECT_EQ(QFileInfo(QDir::currentPath()), QFileInfo(own));
    EXPECT_EQ(fileBytes(own + QStringLiteral("/About/Default.abt")), "mine");
    EXPECT_EQ(fileBytes(own + QStringLiteral("/About/Ivanov.abt")), "Ivanov");
    EXPECT_EQ(QDir(own + QStringLiteral("/About")).entryList(QDir::Files).size(), 2);

    // A review folder elsewhere is worked in where it is, and nothing is copied there.
    putFile(elsewhere + QStringLiteral("/Zenir.ini"), "[Comm_Set]\r\n");
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    EXPECT_EQ(enterStartFolder({}, program, where).text, QString());
    EXPECT_EQ(QFileInfo(QDir::currentPath()), QFileInfo(elsewhere));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Zenir.ini")});
    EXPECT_TRUE(back.back());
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

// On Linux in <prefix>/share/zenir; on Windows beside zenir.exe.
TEST(StartFolder, InstalledTextsLieWhereThePackageOrTheDownloadPutsThem)
{
    QTemporaryDir prefix;
    QDir(prefix.path()).mkpath(QStringLiteral("bin"));
    EXPECT_EQ(installedTextsFolder(prefix.filePath(QStringLiteral("bin"))), QString());
#ifdef Q_OS_WIN
    const QString texts = prefix.filePath(QStringLiteral("bin"));
#else
    const QString texts = prefix.filePath(QStringLiteral("share/zenir"));
#endif
    putFile(texts + QStringLiteral("/Read_Me.txt"), "help");
    EXPECT_EQ(installedTextsFolder(prefix.filePath(QStringLiteral("bin"))), texts);
}

#ifndef Q_OS_WIN
// The texts copied from among the installed files are all the shipped ones.
TEST(StartFolder, TheShippedTextsAreThoseOfTheSourceTree)
{
    QStringList shipped = QDir(QStringLiteral(ZENIR_WORKDIR))
                              .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    shipped.sort();
    QStringList listed = shippedTexts();
    listed.sort();
    EXPECT_EQ(listed, shipped);
}
#endif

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

// The held folder is the folder, whatever its name: renamed, it is found under the new one
// (a name that is not UTF-8 included, reached by the system's own link); a folder made
// under its old name is another one; removed, it is gone, and stays so.
TEST(HeldFolder, FollowsARenameAndKnowsARemoval)
{
    QTemporaryDir dir;
    const QString start = dir.filePath(QStringLiteral("start"));
    const QString renamed = dir.filePath(QStringLiteral("renamed"));
    ASSERT_TRUE(QDir().mkdir(start));
    HeldFolder held(start);
    EXPECT_EQ(held.follow(), HeldFolder::Where::Same);
    EXPECT_EQ(held.path(), start);

    ASSERT_TRUE(QDir().rename(start, renamed));
    ASSERT_TRUE(QDir().mkdir(start));
    EXPECT_EQ(held.follow(), HeldFolder::Where::Moved);
    EXPECT_EQ(held.path(), renamed);
    EXPECT_EQ(held.follow(), HeldFolder::Where::Same);

    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xe9";
    ASSERT_EQ(::rename(QFile::encodeName(renamed).constData(), latin1.constData()), 0);
    EXPECT_EQ(held.follow(), HeldFolder::Where::Moved);
    EXPECT_TRUE(held.path().startsWith(QStringLiteral("/proc/self/fd/")))
        << held.path().toStdString();
    putFile(held.path() + QStringLiteral("/Zenir.ini"), "by its bytes");
    EXPECT_EQ(fileBytes(QFile::decodeName(latin1 + "/Zenir.ini")), "<missing>");
    struct stat st;
    EXPECT_EQ(::stat((latin1 + "/Zenir.ini").constData(), &st), 0);
    EXPECT_EQ(shownPath(held.path() + QStringLiteral("/Zenir.ini")),
              dir.filePath(QStringLiteral("caf\uFFFD/Zenir.ini")));

    ASSERT_EQ(::unlink((latin1 + "/Zenir.ini").constData()), 0);
    ASSERT_EQ(::rmdir(latin1.constData()), 0);
    EXPECT_EQ(held.follow(), HeldFolder::Where::Gone);
    ASSERT_TRUE(QDir().rmdir(start));
    ASSERT_TRUE(QDir().mkdir(renamed));
    EXPECT_EQ(held.follow(), HeldFolder::Where::Gone) << "a folder made in its place is another";
}

// The user is shown whole paths, also of files named relative to a removed current folder.
TEST(ShownPath, IsAbsolute)
{
    QTemporaryDir dir;
    const FolderReturn back;
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(shownPath(QStringLiteral("./About/../Default.abt")),
              dir.filePath(QStringLiteral("Default.abt")));
    ASSERT_TRUE(QDir().rmdir(dir.path()));
    EXPECT_EQ(currentFolderName(), dir.path());
    EXPECT_EQ(shownPath(QStringLiteral("Default.abt")),
              dir.filePath(QStringLiteral("Default.abt")));
    EXPECT_EQ(shownPath(QStringLiteral("/proc/self/cwd/Zenir.ini")),
              dir.filePath(QStringLiteral("Zenir.ini")));
    EXPECT_TRUE(back.back());
}
#endif
