// The sweep against real X windows owned by helper processes, on an X server of the test's
// own: the display the tests were started from, with the developer's windows, is never swept.
#include "platform/windowsweep.h"
#include "support/privatexserver.h"

#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zenir;

namespace {

// DISPLAY names another server while it lives: the sweep and the helpers started meanwhile
// connect there.
class DisplayOverride
{
public:
    explicit DisplayOverride(const QByteArray &display)
        : m_had(qEnvironmentVariableIsSet("DISPLAY")), m_old(qgetenv("DISPLAY"))
    {
        qputenv("DISPLAY", display);
    }
    ~DisplayOverride()
    {
        if (m_had)
            qputenv("DISPLAY", m_old);
        else
            qunsetenv("DISPLAY");
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(WindowSweep, WordCommandLineRunsWinwordExe)
{
    const struct
    {
        QList<QByteArray> arguments;
        bool word;
    } cases[] = {
        // Wine shows the Windows program's path, with its arguments after it.
        {{"C:\\Program Files\\Microsoft Office\\Office16\\WINWORD.EXE", "/Automation",
          "-Embedding"},
         true},
        {{"/usr/lib/wine/wine64-preloader", "/usr/lib/wine/wine64", "c:\\office\\winword.exe"},
         true},
        {{"wine", "/home/user/.wine/drive_c/Office/WinWord.exe", "отзыв.doc"}, true},
        {{"/usr/lib/firefox-esr/firefox-esr", "-contentproc"}, false},
        {{"evince", "/home/user/WINWORD.EXE"}, false}, // a viewer is not what it shows
        {{"/usr/lib/wine/wine64", "C:\\windows\\explorer.exe", "WINWORD.EXE"}, false},
        {{"/usr/lib/wine/wine64"}, false},
        {{}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isWordCommandLine(c.arguments), c.word) << c.arguments.join(' ').toStdString();
}

TEST(WindowSweep, EndsTheWordOwnersOfWordWindowsOnly)
{
    PrivateXServer server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    const DisplayOverride display(server.display());

    // Word here is a helper started as WINWORD.EXE, so that its command line says so.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString word = dir.filePath(QStringLiteral("WINWORD.EXE"));
    ASSERT_TRUE(QFile::link(QStringLiteral(SWEEP_WINDOW), word));
    const QString other = QStringLiteral(SWEEP_WINDOW);

    const QString here = QSysInfo::machineHostName();
    const struct
    {
        QString program;
        QString title;
        const char *state;
        QString machine;
        bool ended;
    } windows[] = {
        // No known owner: passed over, and the sweep goes on to the windows after it.
        {word, QStringLiteral("Microsoft Word"), "ownerless", QString(), false},
        {word, QStringLiteral("MICROSOFT WORD - отзыв"), "mapped", QString(), true},
        {word, QStringLiteral("Microsoft Word"), "unmapped", here, true},
        {word, QStringLiteral("Документ1 - Microsoft Word"), "mapped", QString(), false},
        {word, QStringLiteral("Microsoft Wor"), "mapped", QString(), false},
        // The same process number on another machine is not ours to end.
        {word, QStringLiteral("Microsoft Word"), "mapped", QStringLiteral("elsewhere.example"),
         false},
        // A browser showing the article on Word: the title matches, the program is not Word.
        {other, QStringLiteral("Microsoft Word - Википедия — Mozilla Firefox"), "mapped", here,
         false},
        {other, QStringLiteral("Microsoft Word"), "unmapped", QString(), false},
    };
    std::vector<std::unique_ptr<QProcess>> owners;
    for (const auto &w : windows) {
        auto p = std::make_unique<QProcess>();
        QStringList args{w.title, QLatin1String(w.state)};
        if (!w.machine.isEmpty())
            args.append(w.machine);
        p->start(w.program, args);
        ASSERT_TRUE(p->waitForReadyRead(10000)) << "helper did not start";
        ASSERT_EQ(p->readAll(), QByteArray("ready\n"));
        owners.push_back(std::move(p));
    }

    EnumAllWindowsAndTerminateMSW();

    // The ended first, so that a survivor is looked at after every signal has arrived.
    for (size_t i = 0; i < owners.size(); ++i) {
        if (windows[i].ended) {
            EXPECT_TRUE(owners[i]->waitForFinished(10000)) << windows[i].title.toStdString();
            EXPECT_EQ(owners[i]->exitStatus(), QProcess::CrashExit) << "ended by a signal";
        }
    }
    for (size_t i = 0; i < owners.size(); ++i) {
        if (!windows[i].ended) {
            EXPECT_FALSE(owners[i]->waitForFinished(200)) << windows[i].title.toStdString();
            owners[i]->kill();
            owners[i]->waitForFinished();
        }
    }
}
