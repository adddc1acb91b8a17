// The sweep against real X windows owned by helper processes.
#include "platform/windowsweep.h"

#include <QProcess>
#include <QSysInfo>
#include <gtest/gtest.h>

using namespace zenir;

TEST(WindowSweep, EndsTheOwnersOfWordWindowsOnly)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (the test command runs under xvfb-run)";
    const QString here = QSysInfo::machineHostName();
    const struct
    {
        QString title;
        const char *state;
        QString machine;
        bool ended;
    } windows[] = {
        // No known owner: passed over, and the sweep goes on to the windows after it.
        {QStringLiteral("Microsoft Word"), "ownerless", QString(), false},
        {QStringLiteral("MICROSOFT WORD - отзыв"), "mapped", QString(), true},
        {QStringLiteral("Microsoft Word"), "unmapped", here, true},
        {QStringLiteral("Документ1 - Microsoft Word"), "mapped", QString(), false},
        {QStringLiteral("Microsoft Wor"), "mapped", QString(), false},
        // The same process number on another machine is not ours to end.
        {QStringLiteral("Microsoft Word"), "mapped", QStringLiteral("elsewhere.example"), false},
    };
    std::vector<std::unique_ptr<QProcess>> owners;
    for (const auto &w : windows) {
        auto p = std::make_unique<QProcess>();
        QStringList args{w.title, QLatin1String(w.state)};
        if (!w.machine.isEmpty())
            args.append(w.machine);
        p->start(QStringLiteral(SWEEP_WINDOW), args);
        ASSERT_TRUE(p->waitForReadyRead(10000)) << "helper did not start";
        ASSERT_EQ(p->readAll(), QByteArray("ready\n"));
        owners.push_back(std::move(p));
    }

    EnumAllWindowsAndTerminateMSW();

    for (size_t i = 0; i < owners.size(); ++i) {
        QProcess &p = *owners[i];
        if (windows[i].ended) {
            EXPECT_TRUE(p.waitForFinished(10000)) << windows[i].title.toStdString();
            EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "ended by a signal";
        } else {
            EXPECT_EQ(p.state(), QProcess::Running) << windows[i].title.toStdString();
            p.kill();
            p.waitForFinished();
        }
    }
}
