// Paths are the file system's: the start folder, the settings file and the section files are
// found by the names the system gives, never by their code-page form, and never cut.
#include "platform/codepage.h"
#include "platform/profilefile.h"
#include "review/tform1.h"
#include "settings/config.h"
#include "settings/settingssupport.h"
#include "support/formfixture.h"

#include <QAction>
#include <QDirIterator>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zenir;

namespace {

// The main window started in a folder the test names, below the fixture's own.
struct StartFolder : FormFixture
{
    void SetUp() override {}
    void startIn(const QString &folder)
    {
        form.reset();
        state = ReviewState();
        dialogs.messages.clear();
        QDir::setCurrent(folder);
        form = std::make_unique<TForm1>(state);
    }
    // Every file below the fixture's folder with its bytes.
    QMap<QString, QByteArray> allFiles() const
    {
        QMap<QString, QByteArray> out;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            out.insert(file, fileBytes(file));
        }
        return out;
    }
    QStringList informations() const
    {
        QStringList out;
        for (const ScriptedDialogs::Message &m : dialogs.messages)
            if (m.kind == MessageKind::Information)
                out.append(m.text);
        return out;
    }
};

QByteArray settingsWithHead1(const QByteArray &head1, const QByteArray &parAbout)
{
    return "[Comm_Set]\r\nHead_1=" + head1 + "\r\n[ParagraphFileName]\r\nPar_About=" + parAbout +
           "\r\n";
}

} // namespace

TEST(StorablePath, OnlyWhatReadsBackAsTheSameFile)
{
    const struct
    {
        QString path;
        bool storable;
    } cases[] = {
        {QStringLiteral("/home/sv/About/Default.abt"), true},
        {QStringLiteral("/home/руководитель/Отзывы/a.abt"), true},
        {QStringLiteral("/") + QString(254, QLatin1Char('p')), true},
        {QStringLiteral("/") + QString(255, QLatin1Char('p')), false}, // 256: would be cut
        {QStringLiteral("/home/Müller/a.abt"), false},                 // "Muller" is another folder
        {QStringLiteral("/home/日本/a.abt"), false},
        {QStringLiteral("/home/x/\U0001F600.abt"), false},
        {QStringLiteral("/home/x/a.abt "), false}, // the blank would be lost on reading
        {QStringLiteral("/home/x/a\tb.abt"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const std::optional<QByteArray> stored = storablePath(c.path);
        EXPECT_EQ(stored.has_value(), c.storable);
        EXPECT_EQ(unstorablePathReason(c.path).isEmpty(), c.storable);
        if (stored)
            EXPECT_EQ(cp::toUnicode(*stored), c.path);
    }
}

// Folders whose names the code page cannot hold, beside folders named with the "nearest"
// letters, and a start folder of 260 characters: each start reads and writes its own
// settings and section files and leaves every other file as it was.
TEST_F(StartFolder, ReadsAndWritesItsOwnFilesOnly)
{
    const QString longName = QString(260 - dir.path().size() - 1, QLatin1Char('d'));
    const struct
    {
        QString folder;
        QStringList lookAlikes;
        bool pathsStorable;
    } cases[] = {
        {QStringLiteral("Müller 日本"),
         {QStringLiteral("Muller ??"), QStringLiteral("Muller")},
         false},
        {QStringLiteral("Müller"), {QStringLiteral("Muller")}, false},
        {longName, {longName.left(longName.size() - 5)}, false},
        {QStringLiteral("Отзывы"), {}, true},
    };
    const QByteArray oldPath = "/old/place/a.abt"; // names no file
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const QString start = dir.filePath(c.folder);
        putFile(start + QStringLiteral("/Zenir.ini"), settingsWithHead1("own", oldPath));
        putFile(start + QStringLiteral("/About/Default.abt"), "own section");
        for (const QString &other : c.lookAlikes) {
            putFile(dir.filePath(other) + QStringLiteral("/Zenir.ini"),
                    settingsWithHead1("look-alike", oldPath));
            putFile(dir.filePath(other) + QStringLiteral("/About/Default.abt"), "look-alike");
        }
        if (c.folder == longName)
            ASSERT_EQ(start.size(), 260);

        startIn(start);
        EXPECT_EQ(state.StartDir, QDir::toNativeSeparators(start));
        EXPECT_EQ(state.Head_1, "own");
        EXPECT_EQ(form->memoText(1), "own section");
        EXPECT_EQ(state.Par_About, start + QStringLiteral("/About/Default.abt"));

        QMap<QString, QByteArray> expected = allFiles();
        state.Head_1 = "saved";
        form->action("Save")->trigger();
        const QString ini = start + QStringLiteral("/Zenir.ini");
        const QByteArray written = fileBytes(ini);
        EXPECT_EQ(profile::findValue(written, "Comm_Set", "Head_1"), QByteArray("saved"));
        expected.remove(ini);
        QMap<QString, QByteArray> after = allFiles();
        EXPECT_TRUE(after.remove(ini));
        EXPECT_EQ(after, expected) << "no other file is written or created";

        // A path the settings file cannot keep leaves the one it held; the user is told once.
        const std::optional<QByteArray> par =
            profile::findValue(written, "ParagraphFileName", "Par_About");
        if (c.pathsStorable) {
            EXPECT_EQ(par, cp::fromUnicode(state.Par_About));
            EXPECT_TRUE(informations().isEmpty());
        } else {
            EXPECT_EQ(par, oldPath);
            ASSERT_EQ(informations().size(), 1);
            EXPECT_TRUE(informations()[0].contains(QDir::toNativeSeparators(state.Par_About)));
            EXPECT_FALSE(profile::findValue(written, "ParagraphFileName", "Par_How"))
                << "nothing else is written in its place";
            form->action("Save")->trigger();
            EXPECT_EQ(informations().size(), 1) << "told once";
        }
        form.reset();
        QDir(start).removeRecursively();
        for (const QString &other : c.lookAlikes)
            QDir(dir.filePath(other)).removeRecursively();
    }
}

// A path read from the settings file is decoded once and kept whole, however long.
TEST_F(StartFolder, PathsReadFromTheSettingsFileAreKeptWhole)
{
    QString folder = dir.filePath(QStringLiteral("Отзывы"));
    while (folder.size() < 300)
        folder += QStringLiteral("/abcdefghijklmnopqrstuvwxyz");
    const QString file = folder + QStringLiteral("/long.how");
    putFile(file, "long");
    putFile(dir.filePath(QStringLiteral("Zenir.ini")),
            "[ParagraphFileName]\r\nPar_How=" + cp::fromUnicode(file) + "\r\n");
    startIn(dir.path());
    EXPECT_EQ(state.Par_How, file);
    EXPECT_EQ(form->memoText(2), "long");
}

#ifndef Q_OS_WIN // a socket, FIFO or device file
// A device, FIFO or socket named as a section file, or a file past the size limit, is
// reported at once; nothing waits for it and the page still starts.
TEST_F(StartFolder, ASectionFileThatIsNoRegularFileIsReportedAtOnce)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo.abt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString large = dir.filePath(QStringLiteral("large.abt"));
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(16 * 1024 * 1024 + 1)); // sparse: costs no disk
    }
    const QString start = dir.filePath(QStringLiteral("start"));
    const struct
    {
        QString parAbout;
        QString error;
    } cases[] = {
        {QStringLiteral("/dev/zero"), notRegularFileError(QStringLiteral("/dev/zero"))},
        {fifo, notRegularFileError(fifo)},
        {large, QStringLiteral("Файл %1 не прочитан: он больше 16 МиБ (16777216 байт), а раздел "
                               "не может быть больше.")
                    .arg(large)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parAbout.toStdString());
        putFile(start + QStringLiteral("/Zenir.ini"),
                "[ParagraphFileName]\r\nPar_About=" + cp::fromUnicode(c.parAbout) + "\r\n");
        startIn(start);
        EXPECT_EQ(dialogs.errors(), QStringList{c.error});
        EXPECT_EQ(state.Par_About, c.parAbout);
        EXPECT_EQ(form->memoText(1), QByteArray());
    }
}
#endif
