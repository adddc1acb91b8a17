// The sweep against real windows owned by helper processes (built beside this test).
#include "platform/windowsweep.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zenir;

TEST(WindowSweep, EndsTheOwnersOfWordWindowsWithExitCode13)
{
    const struct
    {
        QString title;
        const char *state;
        bool ended;
    } windows[] = {
        {QStringLiteral("Microsoft Word - отзыв"), "shown", true},
        {QStringLiteral("MICROSOFT WORD"), "hidden", true}, // hidden by AppHide: still found
        {QStringLiteral("Документ1 - Microsoft Word"), "shown", false},
        {QStringLiteral("Microsoft Wor"), "shown", false},
    };
    const QString helper =
        QCoreApplication::applicationDirPath() + QStringLiteral("/sweep_window.exe");
    std::vector<std::unique_ptr<QProcess>> owners;
    for (const auto &w : windows) {
        auto p = std::make_unique<QProcess>();
        p->start(helper, {w.title, QLatin1String(w.state)});
        ASSERT_TRUE(p->waitForReadyRead(20000)) << "helper did not start";
        ASSERT_EQ(p->readAll().trimmed(), QByteArray("ready"));
        owners.push_back(std::move(p));
    }

    EnumAllWindowsAndTerminateMSW();

    for (size_t i = 0; i < owners.size(); ++i) {
        QProcess &p = *owners[i];
        const std::string title = windows[i].title.toStdString();
        if (windows[i].ended) {
            ASSERT_TRUE(p.waitForFinished(20000)) << title;
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << title;
            EXPECT_EQ(p.exitCode(), 13) << title;
        } else {
            EXPECT_EQ(p.state(), QProcess::Running) << title;
            p.kill();
            p.waitForFinished();
        }
    }
}

TEST(WindowSweep, StopsOnlyAtANullWindow)
{
    EXPECT_FALSE(TerminateMSWWindowProc(nullptr, 0));
}
