/*
 * Checks how an error reaches the user: errorBoxText() finishes the message, and guarded() runs a
 * handler, turns an exception into one error box and reports by its result whether the handler got
 * to its end. ScriptedDialogs stands in for the real boxes and records them.
 */
#include "platform/error.h"
#include "platform/guard.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>
#include <vector>

using namespace zenir;

TEST(ErrorBox, FullStopAddedOnlyAfterACharacterAboveIt)
{
    // The last character decides, by its code against '.' (0x2E). '!' (0x21), ',' (0x2C) and '-'
    // (0x2D) lie below and stay as they are; '/' (0x2F) and letters lie above and get the stop.
    // Empty text has no last character and stays empty.
    const struct
    {
        QString text, shown;
    } cases[] = {
        {QStringLiteral("Cannot open file x"), QStringLiteral("Cannot open file x.")},
        {QStringLiteral("Done."), QStringLiteral("Done.")},
        {QStringLiteral("Why?"), QStringLiteral("Why?.")}, // '?' sorts above '.'
        {QStringLiteral("Stop!"), QStringLiteral("Stop!")},
        {QStringLiteral("a,"), QStringLiteral("a,")},
        {QStringLiteral("a-"), QStringLiteral("a-")},
        {QStringLiteral("a/"), QStringLiteral("a/.")},
        {QStringLiteral("конец"), QStringLiteral("конец.")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorBoxText(c.text), c.shown) << c.text.toStdString();
}

// An error ends the handler where it is thrown: what the handler did before stays done, the
// rest does not run, and the box shows the error's text. Errors of the library say theirs.
TEST(Guard, ErrorEndsTheHandlerAndShowsTheBox)
{
    const struct
    {
        std::function<void()> fail;
        // Empty where the wording belongs to the standard library and varies between
        // implementations; the test then asks only for some text.
        QString shown;
    } cases[] = {
        {[] { throw Error(QStringLiteral("Unable to write to /x/Zenir.ini")); },
         QStringLiteral("Unable to write to /x/Zenir.ini.")},
        {[] { (void)std::vector<int>().at(1); }, QString()}, // std::out_of_range
    };
    for (const auto &c : cases) {
        ScriptedDialogs dialogs;
        int steps = 0;
        EXPECT_FALSE(guarded([&] {
            ++steps;
            c.fail();
            ++steps;
        }));
        // The first increment ran and the one after the throw did not.
        EXPECT_EQ(steps, 1);
        // Must stop the test on failure, since the checks below index the first message.
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
        if (!c.shown.isEmpty())
            EXPECT_EQ(dialogs.messages[0].text, c.shown);
        else
            EXPECT_FALSE(dialogs.messages[0].text.isEmpty());
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral(" ZENIR computer system"));
    }

    ScriptedDialogs dialogs;
    EXPECT_TRUE(guarded([] {}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
