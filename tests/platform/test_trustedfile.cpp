#include "platform/trustedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zenir;

namespace {

// A folder a/b/m.so under the current folder (the build tree), every part the user's and
// writable by the owner only.
struct ModuleTree
{
    QTemporaryDir dir{QDir::currentPath() + QStringLiteral("/trusted-XXXXXX")};
    QString root = QFileInfo(dir.path()).canonicalFilePath(); // as the check names it
    QString a = root + QStringLiteral("/a");
    QString b = a + QStringLiteral("/b");
    QString file = b + QStringLiteral("/m.so");
    ModuleTree()
    {
        QDir().mkpath(b);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString &p : {root, a, b})
            ::chmod(QFile::encodeName(p).constData(), 0755);
        ::chmod(QFile::encodeName(file).constData(), 0644);
    }
};

} // namespace

TEST(TrustedFile, OnlyTheUsersOrRootsAndWritableByTheOwnerAlone)
{
    ModuleTree probe;
    const TrustedFile base = trustedFile(probe.file);
    if (!base.problem.isEmpty())
        GTEST_SKIP() << "the build tree itself is not trusted: " << qPrintable(base.problem);
    const bool asRoot = ::geteuid() == 0; // only root gives a file to another account
    const struct
    {
        const char *what;
        std::function<void(const ModuleTree &)> make;
        std::function<QString(const ModuleTree &)> problem; // empty: trusted
        bool needsRoot = false;
    } cases[] = {
        {"as installed", [](const ModuleTree &) {}, [](const ModuleTree &) { return QString(); }},
        {"group may write to its folder",
         [](const ModuleTree &t) { ::chmod(QFile::encodeName(t.b).constData(), 0775); },
         [](const ModuleTree &t) {
             return QStringLiteral("в папке %1 может писать не только её владелец").arg(t.b);
         }},
        {"others may write to a folder further up",
         [](const ModuleTree &t) { ::chmod(QFile::encodeName(t.a).constData(), 0757); },
         [](const ModuleTree &t) {
             return QStringLiteral("в папке %1 может писать не только её владелец").arg(t.a);
         }},
        // Nobody else may remove or rename what is not theirs in it: b stays the user's.
        {"a sticky folder like /tmp",
         [](const ModuleTree &t) { ::chmod(QFile::encodeName(t.a).constData(), 01777); },
         [](const ModuleTree &) { return QString(); }},
        {"a file of others in a sticky folder",
         [](const ModuleTree &t) {
             ::chmod(QFile::encodeName(t.b).constData(), 01777);
             EXPECT_EQ(::chown(QFile::encodeName(t.file).constData(), 4242, 4242), 0);
         },
         [](const ModuleTree &t) {
             return QStringLiteral("%1 принадлежит другому пользователю (uid 4242)").arg(t.file);
         },
         true},
        {"group may change the file",
         [](const ModuleTree &t) { ::chmod(QFile::encodeName(t.file).constData(), 0664); },
         [](const ModuleTree &t) {
             return QStringLiteral("файл %1 может изменить не только его владелец").arg(t.file);
         }},
        {"another account's folder",
         [](const ModuleTree &t) {
             EXPECT_EQ(::chown(QFile::encodeName(t.a).constData(), 4242, 4242), 0);
         },
         [](const ModuleTree &t) {
             return QStringLiteral("%1 принадлежит другому пользователю (uid 4242)").arg(t.a);
         },
         true},
        {"another account's file",
         [](const ModuleTree &t) {
             EXPECT_EQ(::chown(QFile::encodeName(t.file).constData(), 4242, 4242), 0);
         },
         [](const ModuleTree &t) {
             return QStringLiteral("%1 принадлежит другому пользователю (uid 4242)").arg(t.file);
         },
         true},
        {"a folder in its place",
         [](const ModuleTree &t) {
             QFile::remove(t.file);
             QDir().mkdir(t.file);
         },
         [](const ModuleTree &t) { return QStringLiteral("%1 не обычный файл").arg(t.file); }},
        {"missing", [](const ModuleTree &t) { QFile::remove(t.file); },
         [](const ModuleTree &t) { return QStringLiteral("нет файла %1").arg(t.file); }},
    };
    for (const auto &c : cases) {
        if (c.needsRoot && !asRoot)
            continue;
        ModuleTree tree;
        c.make(tree);
        const TrustedFile got = trustedFile(tree.file);
        const QString problem = c.problem(tree);
        EXPECT_EQ(got.problem, problem) << c.what;
        EXPECT_EQ(got.path, problem.isEmpty() ? tree.file : QString()) << c.what;
        ::chmod(QFile::encodeName(tree.a).constData(), 0755); // for the removal
    }
}

// A link is followed to the file it names, which is the one checked and the one to load: the
// link's own folder is no longer on the way.
TEST(TrustedFile, ALinkIsJudgedByWhatItNames)
{
    ModuleTree tree;
    if (!trustedFile(tree.file).problem.isEmpty())
        GTEST_SKIP() << "the build tree itself is not trusted";
    const QString link = tree.a + QStringLiteral("/link.so");
    ASSERT_TRUE(QFile::link(tree.file, link));
    EXPECT_EQ(trustedFile(link).path, tree.file);
    ::chmod(QFile::encodeName(tree.b).constData(), 0777);
    EXPECT_EQ(trustedFile(link).problem,
              QStringLiteral("в папке %1 может писать не только её владелец").arg(tree.b));
}
