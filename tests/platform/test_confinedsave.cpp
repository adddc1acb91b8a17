// The program's own saves below the start folder: links that lead out of it are not written
// through, and the file is reached by descriptors, so that a link planted after the check
// takes nothing either.
#include "platform/error.h"
#include "platform/profilefile.h"
#include "platform/savefile.h"
#include "platform/startfolder.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zenir;

namespace {

// A review folder received from elsewhere, next to the user's own files.
struct Received : ::testing::Test
{
    QTemporaryDir top;
    QString folder = top.filePath(QStringLiteral("review"));
    QString home = top.filePath(QStringLiteral("home"));
    QString bashrc = home + QStringLiteral("/.bashrc");
    std::shared_ptr<HeldFolder> held;

    void SetUp() override
    {
        QDir().mkpath(folder + QStringLiteral("/About"));
        QDir().mkpath(folder + QStringLiteral("/sub"));
        QDir().mkpath(home);
        putFile(bashrc, "export PATH\n");
        held = std::make_shared<HeldFolder>(folder);
        confineSavesTo(held);
    }
    void TearDown() override
    {
        confineSavesTo(nullptr);
        setSaveCheckedHook(nullptr);
    }
    QString in(const QString &name) const { return folder + u'/' + name; }
    void link(const QString &name, const QString &target) const
    {
        ASSERT_TRUE(QFile::link(target, in(name))) << qPrintable(name);
    }
    // What a save of the file says; empty when it was written.
    QString save(const QString &name) const
    {
        QString reason;
        return saveWholeFile(in(name), "ZENIR=1\r\n", &reason) == SaveFailure::None ? QString()
                                                                                    : reason;
    }
};

QString outsideText(const QString &link, const QString &target, const QString &folder)
{
    return QStringLiteral("%1 — символическая ссылка на %2, вне папки %3: программа не пишет "
                          "через такую ссылку.")
        .arg(link, target, folder);
}

} // namespace

TEST_F(Received, ALinkOutOfTheFolderIsNotWrittenThrough)
{
    const struct
    {
        const char *file; // saved, in the folder
        const char *link; // the link, in the folder
        QString target;   // what it holds
        QString pointsTo; // where the message says it points
    } cases[] = {
        {"Zenir.ini", "Zenir.ini", QStringLiteral("../home/.bashrc"), bashrc},
        {"Zenir.dic", "Zenir.dic", bashrc, bashrc},
        {"About/Default.abt", "About/Default.abt", QStringLiteral("../../home/.bashrc"), bashrc},
        {"Zenir.ini", "Zenir.ini", QStringLiteral("../home/.bash_profile"),
         home + QStringLiteral("/.bash_profile")},  // dangling
        {"About/Default.abt", "About", home, home}, // a folder of the way
        {"Zenir.ini", "Zenir.ini", QStringLiteral("../review/sub/x.ini"),
         top.filePath(QStringLiteral("review/sub/x.ini"))}, // back in, but by way of outside
    };
    for (const auto &c : cases) {
        const QString link = in(QString::fromUtf8(c.link));
        if (QFileInfo(link).isDir() && !QFileInfo(link).isSymLink())
            QDir(link).removeRecursively();
        QFile::remove(link);
        this->link(QString::fromUtf8(c.link), c.target);
        EXPECT_EQ(save(QString::fromUtf8(c.file)), outsideText(link, c.pointsTo, folder))
            << c.file << " -> " << qPrintable(c.target);
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.file;
        QFile::remove(link);
    }
    EXPECT_EQ(fileBytes(bashrc), "export PATH\n");
    EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral(".bashrc")});
    EXPECT_FALSE(QFileInfo::exists(in(QStringLiteral("sub/x.ini"))));
}

// Links that stay in the folder are followed as before: the file they name is written and
// the link stays a link.
TEST_F(Received, ALinkThatStaysInTheFolderIsFollowed)
{
    putFile(in(QStringLiteral("sub/real.ini")), "old");
    const struct
    {
        const char *link;
        QString target;
        const char *written;
    } cases[] = {
        {"Zenir.ini", QStringLiteral("sub/real.ini"), "sub/real.ini"},
        {"Zenir.dic", QStringLiteral("sub/new.dic"), "sub/new.dic"}, // dangling, made
        {"About/Default.abt", QStringLiteral("../sub/real.ini"), "sub/real.ini"},
        {"sub/abs.ini", QString(), "About/abs.ini"}, // absolute, into the folder
    };
    for (const auto &c : cases) {
        const QString target = c.target.isEmpty() ? in(QString::fromUtf8(c.written)) : c.target;
        link(QString::fromUtf8(c.link), target);
        EXPECT_EQ(save(QString::fromUtf8(c.link)), QString()) << c.link;
        EXPECT_TRUE(QFileInfo(in(QString::fromUtf8(c.link))).isSymLink()) << c.link;
        EXPECT_EQ(fileBytes(in(QString::fromUtf8(c.written))), "ZENIR=1\r\n") << c.link;
    }
}

// The settings file as the window writes it at its close: a Zenir.ini that leads to the
// user's .bashrc gains no key, and the message names the link and where it points.
TEST_F(Received, TheSettingsFileGoesNowhereElse)
{
    link(QStringLiteral("Zenir.ini"), QStringLiteral("../home/.bashrc"));
    try {
        ProfileFile(in(QStringLiteral("Zenir.ini"))).writeText("Comm_Set", "FontName", "$(id)");
        ADD_FAILURE() << "written";
    } catch (const Error &e) {
        EXPECT_TRUE(e.text().endsWith(outsideText(in(QStringLiteral("Zenir.ini")), bashrc, folder)))
            << qPrintable(e.text());
    }
    EXPECT_EQ(fileBytes(bashrc), "export PATH\n");
}

// A file the user picked in a save dialog is written where its link leads, as the dialog
// said; the program's own files again once the save is done.
TEST_F(Received, TheUsersChoiceFollowsTheLink)
{
    link(QStringLiteral("Zenir.ini"), QStringLiteral("../home/.bashrc"));
    {
        const SaveOfChosenFile chosen;
        EXPECT_EQ(save(QStringLiteral("Zenir.ini")), QString());
    }
    EXPECT_EQ(fileBytes(bashrc), "ZENIR=1\r\n");
    EXPECT_FALSE(save(QStringLiteral("Zenir.ini")).isEmpty());
}

// Another account that can write in the folder swaps a file or a folder of the way for a
// link between the check and the write: the write reaches the file checked, or nothing,
// never the link's target.
TEST_F(Received, ALinkPutInPlaceAfterTheCheckTakesNothing)
{
    const struct
    {
        const char *what;
        const char *file;
        std::function<void(const Received &)> swap;
    } cases[] = {
        {"the file", "Zenir.ini",
         [](const Received &r) {
             QFile::remove(r.in(QStringLiteral("Zenir.ini")));
             r.link(QStringLiteral("Zenir.ini"), r.bashrc);
         }},
        {"its folder", "About/Default.abt",
         [](const Received &r) {
             ASSERT_TRUE(QDir(r.folder).rename(QStringLiteral("About"), QStringLiteral("Old")));
             r.link(QStringLiteral("About"), r.home);
         }},
    };
    for (const auto &c : cases) {
        putFile(in(QString::fromUtf8(c.file)), "old");
        bool swapped = false;
        setSaveCheckedHook([&] {
            c.swap(*this);
            swapped = true;
        });
        save(QString::fromUtf8(c.file));
        setSaveCheckedHook(nullptr);
        EXPECT_TRUE(swapped) << c.what;
        EXPECT_EQ(fileBytes(bashrc), "export PATH\n") << c.what;
        EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral(".bashrc")})
            << c.what;
    }
    // The folder's file was written where it was checked.
    EXPECT_EQ(fileBytes(in(QStringLiteral("Old/Default.abt"))), "ZENIR=1\r\n");
}
