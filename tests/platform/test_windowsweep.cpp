#include "platform/delay.h"
#include "platform/windowsweep.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSysInfo>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zenir;

TEST(WindowSweep, TitleMatch)
{
    const struct
    {
        const char16_t *title;
        bool match;
    } cases[] = {
        {u"Microsoft Word", true},
        {u"MICROSOFT WORD - отзыв", true},
        {u"microsoft word", true},
        {u"Microsoft Wor", false},
        {u"Документ1 - Microsoft Word", false},
        {u" Microsoft Word", false},
        {u"Microsoft_Word", false},
        {u"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isWordWindowTitle(QString::fromUtf16(c.title)), c.match)
            << QString::fromUtf16(c.title).toStdString();
}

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

TEST(Delay, ElapsedHandlesTheCounterWrapping)
{
    EXPECT_TRUE(delayElapsed(1000, 1000, 0));
    EXPECT_TRUE(delayElapsed(1000, 1000, -5));
    EXPECT_FALSE(delayElapsed(1000, 1099, 100));
    EXPECT_TRUE(delayElapsed(1000, 1100, 100));
    EXPECT_FALSE(delayElapsed(0xFFFFFFF0u, 0x00000010u, 100)); // 32 ms across the wrap
    EXPECT_TRUE(delayElapsed(0xFFFFFFF0u, 0x00000060u, 100));
}

TEST(Delay, ProcessesPendingEventsAndWaitsTheTime)
{
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    Delay(0);
    EXPECT_TRUE(delivered) << "pending events run even for a wait of 0";

    // A fake counter that wraps during the wait.
    quint32 fake = 0xFFFFFFF0u;
    int reads = 0;
    Delay(100, [&] {
        ++reads;
        return fake += 20;
    });
    EXPECT_GE(reads, 6);

    QElapsedTimer clock;
    clock.start();
    Delay(100);
    EXPECT_GE(clock.elapsed(), 99);
}
