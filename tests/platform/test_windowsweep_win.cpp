// The sweep against real windows owned by helper processes (built beside this test). Under
// Wine the windows are those of the test's own Wine prefix, none of the display's.
#include "platform/windowsweep.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <windows.h>

using namespace zenir;

TEST(WindowSweep, EndsTheWordOwnersOfWordWindowsWithExitCode13)
{
    // On a desktop of its own Windows the sweep would reach the developer's Word as well.
    if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "runs under Wine, in a prefix of the test job's own";
    // Word here is a copy of the helper named WINWORD.EXE, so that its image says so.
    const QString helper =
        QCoreApplication::applicationDirPath() + QStringLiteral("/sweep_window.exe");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString word = dir.filePath(QStringLiteral("WINWORD.EXE"));
    ASSERT_TRUE(QFile::copy(helper, word));

    const struct
    {
        QString program;
        QString title;
        const char *state;
        bool ended;
    } windows[] = {
        {word, QStringLiteral("Microsoft Word - отзыв"), "shown", true},
        {word, QStringLiteral("MICROSOFT WORD"), "hidden", true}, // hidden by AppHide: still found
        {word, QStringLiteral("Документ1 - Microsoft Word"), "shown", false},
        {word, QStringLiteral("Microsoft Wor"), "shown", false},
        // A browser showing the article on Word: the title matches, the program is not Word.
        {helper, QStringLiteral("Microsoft Word - Википедия — Mozilla Firefox"), "shown", false},
        {helper, QStringLiteral("Microsoft Word"), "hidden", false},
    };
    std::vector<std::unique_ptr<QProcess>> owners;
    for (const auto &w : windows) {
        auto p = std::make_unique<QProcess>();
        p->start(w.program, {w.title, QLatin1String(w.state)});
        ASSERT_TRUE(p->waitForReadyRead(20000)) << "helper did not start";
        ASSERT_EQ(p->readAll().trimmed(), QByteArray("ready"));
        owners.push_back(std::move(p));
    }

    EnumAllWindowsAndTerminateMSW();

    // The ended first, so that a survivor is looked at after every termination has happened.
    for (size_t i = 0; i < owners.size(); ++i) {
        if (windows[i].ended) {
            QProcess &p = *owners[i];
            const std::string title = windows[i].title.toStdString();
            ASSERT_TRUE(p.waitForFinished(20000)) << title;
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << title;
            EXPECT_EQ(p.exitCode(), 13) << title;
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

TEST(WindowSweep, StopsOnlyAtANullWindow)
{
    EXPECT_FALSE(TerminateMSWWindowProc(nullptr, 0));
}
