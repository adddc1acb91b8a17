#include "platform/error.h"
#include "platform/fileerror.h"
#include "platform/profilefile.h"
#include "platform/savefile.h"
#include "platform/startfolder.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/filesizelimit.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#ifndef Q_OS_WIN // POSIX owners, modes, ACLs, attributes and links
#include <sys/stat.h>
#include <unistd.h>

using namespace zenir;

namespace {

// What a tool prints, or "<failed>" when it fails.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished() || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<failed>");
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Everything a file has besides its content, as the system's tools show it.
QString attributesOf(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("<missing>");
    return QStringLiteral("mode %1 owner %2:%3 links %4\n")
               .arg(st.st_mode & 07777, 0, 8)
               .arg(st.st_uid)
               .arg(st.st_gid)
               .arg(st.st_nlink) +
           run(QStringLiteral("getfacl"), {QStringLiteral("-cp"), path}) +
           run(QStringLiteral("getfattr"), {QStringLiteral("-dh"), QStringLiteral("-m-"), path});
}

ino_t inodeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The names in a folder, sorted.
QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

bool tool(const QString &program, const QStringList &args)
{
    return run(program, args) != QLatin1String("<failed>");
}

// The writers of whole files: the settings file's and the one every other save goes through.
struct Writer
{
    const char *name;
    std::function<bool(const QString &path, const QByteArray &k)> write;
};
const Writer writers[] = {
    {"settings file",
     [](const QString &path, const QByteArray &k) {
         ProfileFile(path).writeText("S", "k", k);
         return true;
     }},
    {"whole file",
     [](const QString &path, const QByteArray &k) {
         return saveWholeFile(path, "[S]\r\nk=" + k + "\r\n", nullptr) == SaveFailure::None;
     }},
};

// While it lives, the effective user is another one, as when a user saves a file of
// another user's that the group may write.
class OtherUser
{
public:
    explicit OtherUser(uid_t uid) : m_ok(::seteuid(uid) == 0) {}
    ~OtherUser()
    {
        if (m_ok)
            EXPECT_EQ(::seteuid(0), 0);
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok;
};

constexpr uid_t nobody = 65534;

} // namespace

// A save keeps the owner, group, mode, ACL and extended attributes of the file it
// replaces, and gives nobody a right the old file did not give: with an ACL entry the mode's
// group bits show the ACL's mask (here rw-), which must not become the group's own.
TEST(SaveWholeFile, KeepsEverythingTheFileHad)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QString &folder, const QString &file)> prepare;
        bool rootOnly = false;
        bool asNobody = false; // saved by another user than the owner
    };
    const Case cases[] = {
        {"mode 0640",
         [](const QString &, const QString &f) {
             return QFile::setPermissions(f,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
         },
         false},
        {"ACL entry and attribute",
         [](const QString &, const QString &f) {
             return tool(QStringLiteral("setfacl"),
                         {QStringLiteral("-m"), QStringLiteral("u:nobody:rw"), f}) &&
                    tool(QStringLiteral("setfattr"),
                         {QStringLiteral("-n"), QStringLiteral("user.x"), QStringLiteral("-v"),
                          QStringLiteral("1"), f});
         },
         false},
        {"no ACL in a folder whose default ACL would give one",
         [](const QString &d, const QString &) {
             return tool(QStringLiteral("setfacl"), {QStringLiteral("-d"), QStringLiteral("-m"),
                                                     QStringLiteral("u:nobody:rwx"), d});
         },
         false},
        {"another user's file, saved by root",
         [](const QString &, const QString &f) {
             const QByteArray name = QFile::encodeName(f);
             return ::chown(name.constData(), 12345, 12346) == 0 &&
                    ::chmod(name.constData(), 02604) == 0;
         },
         true, false},
        {"another user's file, written by a user the group lets write",
         [](const QString &d, const QString &f) {
             const QByteArray name = QFile::encodeName(f);
             return ::chmod(QFile::encodeName(d).constData(), 0777) == 0 &&
                    ::chown(name.constData(), 12345, 12346) == 0 &&
                    ::chmod(name.constData(), 0666) == 0 &&
                    tool(QStringLiteral("setfacl"),
                         {QStringLiteral("-m"), QStringLiteral("u:nobody:rw"), f});
         },
         true, true},
    };
    for (const Writer &w : writers) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.name);
            if (c.rootOnly && ::geteuid() != 0)
                continue;
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("Zenir.ini"));
            putFile(path, "[S]\r\nk=old\r\n");
            ASSERT_TRUE(c.prepare(dir.path(), path));
            const QString before = attributesOf(path);
            {
                std::optional<OtherUser> user;
                if (c.asNobody) {
                    user.emplace(nobody);
                    ASSERT_TRUE(user->ok());
                }
                EXPECT_TRUE(w.write(path, "new"));
            }
            EXPECT_EQ(ProfileFile(path).readText("S", "k", "d"), QByteArray("new"));
            EXPECT_EQ(attributesOf(path), before);
            EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Zenir.ini")});
        }
    }
}

// A file with a second name is written in place, so both names see the new content; a
// symbolic link stays a link and the file it names gets the content.
TEST(SaveWholeFile, NamesOfTheFileStay)
{
    struct Case
    {
        const char *name;
        const char *link; // the other name, made by the tool
        QStringList options;
    };
    const Case cases[] = {
        {"hard link", "other.ini", {}},
        {"symbolic link", "link.ini", {QStringLiteral("-s")}},
        {"relative symbolic link", "link.ini", {QStringLiteral("-sr")}},
    };
    for (const Writer &w : writers) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.name);
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("Zenir.ini"));
            const QString link = dir.filePath(QString::fromLatin1(c.link));
            putFile(file, "[S]\r\nk=old\r\n");
            ASSERT_TRUE(tool(QStringLiteral("ln"), c.options + QStringList{file, link}));
            const bool symbolic = !c.options.isEmpty();
            const ino_t inode = inodeOf(file);
            const QString before = attributesOf(file);

            // Through the symbolic link, or through the first of the two names.
            EXPECT_TRUE(w.write(symbolic ? link : file, "new"));
            EXPECT_EQ(QFileInfo(link).isSymLink(), symbolic);
            for (const QString &name : {file, link})
                EXPECT_EQ(ProfileFile(name).readText("S", "k", "d"), QByteArray("new"))
                    << name.toStdString();
            if (!symbolic) {
                EXPECT_EQ(inodeOf(file), inode);
                EXPECT_EQ(inodeOf(link), inode);
            }
            EXPECT_EQ(attributesOf(file), before);
            EXPECT_EQ(entries(dir.path()).size(), 2)
                << entries(dir.path()).join(u' ').toStdString();
        }
    }
}

// A write in place that fails half-way (the process may not make the file larger) puts the
// old content back and leaves no copy behind.
TEST(SaveWholeFile, FailedWriteInPlaceKeepsTheOldContent)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Zenir.ini"));
    const QString other = dir.filePath(QStringLiteral("other.ini"));
    const QByteArray old = "[S]\r\nk=old\r\n" + QByteArray(100, ';') + "\r\n";
    putFile(file, old);
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
    QString reason;
    {
        FileSizeLimit limit(200);
        ASSERT_TRUE(limit.active());
        EXPECT_EQ(saveWholeFile(file, QByteArray(300, 'x'), &reason), SaveFailure::Write);
    }
    EXPECT_EQ(reason, QStringLiteral("Файл стал бы больше, чем позволяют диск или система."));
    EXPECT_EQ(fileBytes(file), old);
    EXPECT_EQ(fileBytes(other), old);
    EXPECT_EQ(entries(dir.path()),
              (QStringList{QStringLiteral("Zenir.ini"), QStringLiteral("other.ini")}));
}

// Every failure says why on a second line, in Russian; the old file stays as it was.
TEST(SaveWholeFile, FailuresSayWhy)
{
    QTemporaryDir dir;
    const QString readOnlyFile = dir.filePath(QStringLiteral("ro/Zenir.ini"));
    putFile(readOnlyFile, "[S]\r\nk=old\r\n");
    ASSERT_TRUE(QFile::setPermissions(readOnlyFile, QFile::ReadOwner | QFile::ReadGroup));
    const QString inReadOnlyFolder = dir.filePath(QStringLiteral("locked/Zenir.ini"));
    putFile(inReadOnlyFolder, "[S]\r\nk=old\r\n");
    ASSERT_TRUE(QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                                      QFile::ReadOwner | QFile::ExeOwner));
    const QString folder = dir.filePath(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));

    struct Case
    {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {readOnlyFile, QStringLiteral("Файл только для чтения.")},
        {inReadOnlyFolder, QStringLiteral("Папка только для чтения.")},
        {dir.filePath(QStringLiteral("locked/New.ini")),
         QStringLiteral("Папка только для чтения.")},
        {folder, QStringLiteral("Это папка, а не файл.")},
        {dir.filePath(QStringLiteral("no/such/Zenir.ini")), QStringLiteral("Нет такой папки.")},
        {QStringLiteral("/dev/null"),
         QStringLiteral("Это не обычный файл, а устройство, канал или сокет.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = fileBytes(c.path);
        QString reason;
        EXPECT_EQ(saveWholeFile(c.path, "[S]\r\nk=new\r\n", &reason), SaveFailure::Create);
        EXPECT_EQ(reason, c.reason);
        try {
            ProfileFile(c.path).writeText("S", "k", "new");
            ADD_FAILURE() << "written";
        } catch (const Error &e) {
            EXPECT_EQ(e.text(), QStringLiteral("Unable to write to %1\n%2")
                                    .arg(QDir::toNativeSeparators(c.path), c.reason));
        }
        EXPECT_EQ(fileBytes(c.path), before);
    }
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A full disk: a new file, a replaced one and one written in place (a second name) alike.
TEST(SaveWholeFile, FullDiskSaysSoAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    SmallDisk disk(dir.path());
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString file = dir.filePath(QStringLiteral("Zenir.ini"));
    const QString linked = dir.filePath(QStringLiteral("Linked.ini"));
    const QByteArray old = "[S]\r\nk=old\r\n";
    putFile(file, old);
    putFile(linked, old);
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("Other.ini"))).constData()),
              0);
    const QByteArray huge(256 * 1024, 'x');
    for (const QString &path : {dir.filePath(QStringLiteral("New.ini")), file, linked}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = fileBytes(path);
        QString reason;
        EXPECT_EQ(saveWholeFile(path, "[S]\r\nk=" + huge + "\r\n", &reason), SaveFailure::Write);
        EXPECT_EQ(reason, QStringLiteral("На диске нет свободного места."));
        EXPECT_EQ(fileBytes(path), before);
        try {
            ProfileFile(path).writeText("S", "k", huge);
            ADD_FAILURE() << "written";
        } catch (const Error &e) {
            EXPECT_EQ(
                e.text(),
                QStringLiteral("Unable to write to %1\nНа диске нет свободного места.").arg(path));
        }
    }
    EXPECT_EQ(entries(dir.path()),
              (QStringList{QStringLiteral("Linked.ini"), QStringLiteral("Other.ini"),
                           QStringLiteral("Zenir.ini")}));
}

// The system's own texts are English under the C locale: every error number gets a Russian
// sentence, those the program does not expect one with the number.
TEST(SaveWholeFile, SystemErrorsAreToldInRussian)
{
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QStringList told;
    for (int error = 1; error < 134; ++error) {
        SCOPED_TRACE(error);
        const QString reason = systemErrorReason(error);
        EXPECT_FALSE(reason.contains(latin)) << reason.toStdString();
        EXPECT_TRUE(reason.endsWith(u'.')) << reason.toStdString();
        if (reason != QStringLiteral("Ошибка системы номер %1.").arg(error))
            told.append(reason);
    }
    for (const int error : {ENOENT, ENOTDIR, ELOOP, EXDEV, EMLINK, ENOSPC, EDQUOT, EROFS, EIO})
        EXPECT_TRUE(told.contains(systemErrorReason(error))) << error;

    // A file that is a link to itself; a file in a removed current folder, named relative to
    // it, is shown by its whole path.
    QTemporaryDir dir;
    const QString loop = dir.filePath(QStringLiteral("loop.ini"));
    ASSERT_TRUE(QFile::link(loop, loop));
    EXPECT_EQ(errorOf([&] { saveWholeFileOrThrow(loop, "x", QStringLiteral("Cannot create %1")); }),
              QStringLiteral("Cannot create %1\n%2").arg(loop, systemErrorReason(ELOOP)));
    const QString removed = dir.filePath(QStringLiteral("removed"));
    ASSERT_TRUE(QDir().mkdir(removed));
    const FolderReturn back;
    ASSERT_TRUE(QDir::setCurrent(removed));
    ASSERT_TRUE(QDir().rmdir(removed));
    EXPECT_EQ(
        errorOf([] {
            saveWholeFileOrThrow(QStringLiteral("./Default.abt"), "x",
                                 QStringLiteral("Cannot create file %1"));
        }),
        QStringLiteral("Cannot create file %1/Default.abt\nПапки файла больше нет: она удалена.")
            .arg(removed));
    EXPECT_TRUE(back.back());
}

#endif
