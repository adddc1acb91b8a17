#include "platform/guard.h"
#include "platform/error.h"
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

using namespace zenir;

TEST(ErrorBox, FullStopAddedOnlyAfterACharacterAboveIt)
{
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

TEST(Guard, ErrorEndsTheHandlerAndShowsTheBox)
{
    ScriptedDialogs dialogs;
    bool after = false;
    EXPECT_FALSE(guarded([&] {
        throw Error(QStringLiteral("Unable to write to /x/Zenir.ini"));
        after = true;
    }));
    EXPECT_FALSE(after);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Unable to write to /x/Zenir.ini."));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral(" ZENIR computer system"));

    EXPECT_TRUE(guarded([] {}));
    EXPECT_EQ(dialogs.messages.size(), 1);
}
