/*
 * Checks the two predicates that pick out Word, one by window title and one by program path, and
 * then the wait. The predicates are fed tables of text, with no window or process involved. The
 * wait is tested first as plain arithmetic on counter readings, then for real, with the event
 * loop, a made-up counter and a clock.
 */
#include "platform/delay.h"
#include "platform/windowsweep.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSysInfo>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zenir;

// The title has to begin with the two words, in any letter case; a leading blank or a document's
// name in front is enough to fail.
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

// Only the last name of the path counts, after either kind of separator. A folder called
// WINWORD.EXE does not make its contents Word, nor does a name that goes on after ".EXE".
TEST(WindowSweep, WordProgramIsWinwordExeByFileName)
{
    const struct
    {
        const char16_t *path;
        bool word;
    } cases[] = {
        {u"C:\\Program Files\\Microsoft Office\\Office16\\WINWORD.EXE", true},
        {u"c:\\msoffice\\winword\\winword.exe", true},
        {u"/home/user/.wine/drive_c/Program Files/Microsoft Office/WinWord.exe", true},
        {u"WINWORD.EXE", true},
        {u"/usr/lib/firefox-esr/firefox-esr", false},
        {u"C:\\Program Files\\Mozilla Firefox\\firefox.exe", false},
        {u"C:\\WINWORD.EXE\\explorer.exe", false},
        {u"C:\\Office\\WINWORD.EXE.bak", false},
        {u"C:\\Office\\MSWORD.EXE", false},
        {u"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isWordProgram(QString::fromUtf16(c.path)), c.word)
            << QString::fromUtf16(c.path).toStdString();
}

TEST(Delay, ElapsedHandlesTheCounterWrapping)
{
    EXPECT_TRUE(delayElapsed(1000, 1000, 0));
    // A negative wait is over at once, like one of 0.
    EXPECT_TRUE(delayElapsed(1000, 1000, -5));
    EXPECT_FALSE(delayElapsed(1000, 1099, 100));
    EXPECT_TRUE(delayElapsed(1000, 1100, 100));
    EXPECT_FALSE(delayElapsed(0xFFFFFFF0u, 0x00000010u, 100)); // 32 ms across the wrap
    // Modulo 2^32 the difference is 0x70, 112 ms, so the 100 are over although the end reads lower
    // than the start.
    EXPECT_TRUE(delayElapsed(0xFFFFFFF0u, 0x00000060u, 100));
}

TEST(Delay, ProcessesPendingEventsAndWaitsTheTime)
{
    bool delivered = false;
    // A zero timer fires only when events are processed, so the flag shows that Delay did so.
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
    // One read gives the start and five steps of 20 make up the 100.
    EXPECT_GE(reads, 6);

    QElapsedTimer clock;
    clock.start();
    Delay(100);
    EXPECT_GE(clock.elapsed(), 99);
}
