/*
 * Checks the decoding of the help text and the help window opened from the main form, with
 * Read_Me.txt written into the fixture's directory first. One long test follows a single window
 * through opening, searching, closing and reopening, so its steps depend on their order. The last
 * test leaves the file out and expects a message instead of a window.
 */
#include "info/helpwindow.h"
#include "platform/codepage.h"
#include "support/formfixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace zenir;

namespace {

using HelpFixture = FormFixture;

// Looks among the form's direct children, whatever their name. Null means that no help window has
// been made, which the missing-file test relies on.
HelpWindow *helpOf(TForm1 *form)
{
    return form->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

TEST(HelpText, DecodesWindows1251AndItsLineBreaks)
{
    const QByteArray bytes = cpText(u"Общая информация\r\nМакрос #FIR#\r\n\r\nКонец") + "\r\n";
    // 0xCE is the capital О in Windows-1251; in UTF-8 the letter would begin with 0xD0.
    EXPECT_EQ(bytes.at(0), '\xCE') << "the fixture is Windows-1251 itself";
    EXPECT_EQ(helpText(bytes), QStringLiteral("Общая информация\nМакрос #FIR#\n\nКонец\n"));
}

TEST_F(HelpFixture, F1ShowsTheHelpFileReadableAndSearchable)
{
    putFile(path(QStringLiteral("Read_Me.txt")),
            cpText(u"ZENIR: справка\r\nДважды щелкните строку заголовка.\r\nФайл Zenir.ini\r\n"));
    QTest::keyClick(form.get(), Qt::Key_F1);
    HelpWindow *help = helpOf(form.get());
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(help));
    EXPECT_TRUE(help->view()->isReadOnly());
    EXPECT_EQ(
        help->view()->toPlainText(),
        QStringLiteral("ZENIR: справка\nДважды щелкните строку заголовка.\nФайл Zenir.ini\n"));

    // Ctrl+F opens the search; Enter selects the next place, round from the start.
    QTest::keyClick(help->view(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(help->findField()->isVisible());
    EXPECT_EQ(help->focusWidget(), help->findField());
    // keyClick takes a key code or an 8-bit character, neither of which can carry a Cyrillic
    // letter, so each one is sent as the event's text with an unknown key.
    for (const QChar c : QStringLiteral("строку"))
        QTest::sendKeyEvent(QTest::KeyAction::Click, help->findField(), Qt::Key_unknown, c,
                            Qt::NoModifier);
    QTest::keyClick(help->findField(), Qt::Key_Return);
    EXPECT_EQ(help->view()->textCursor().selectedText(), QStringLiteral("строку"));
    // The earlier match must stay selected, so a miss does not lose the reader's place.
    EXPECT_FALSE(help->findNext(QStringLiteral("нет такого")));
    EXPECT_EQ(help->view()->textCursor().selectedText(), QStringLiteral("строку"))
        << "a failed search keeps the place";

    // Escape puts the search away, a second Escape closes the window.
    QTest::keyClick(help->findField(), Qt::Key_Escape);
    EXPECT_FALSE(help->findField()->isVisible());
    EXPECT_TRUE(help->isVisible());
    // Sent to the view, as the search field is hidden by now.
    QTest::keyClick(help->view(), Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());

    // Shown again, it is the same window with the file read anew.
    putFile(path(QStringLiteral("Read_Me.txt")), cpText(u"Новый текст\r\n"));
    form->HelpMe();
    // The same pointer shows that the hidden window was reused, while the new text below shows
    // that its contents were not.
    EXPECT_EQ(helpOf(form.get()), help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->view()->toPlainText(), QStringLiteral("Новый текст\n"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(HelpFixture, AMissingHelpFileIsNamed)
{
    // No Read_Me.txt has been written in this test, so the lookup fails.
    form->HelpMe();
    EXPECT_FALSE(helpOf(form.get()));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Файл справки %1 не найден.")
                  .arg(QDir::toNativeSeparators(path(QStringLiteral("Read_Me.txt")))));
    EXPECT_TRUE(dialogs.shellOpens.isEmpty()) << "nothing is handed to the desktop";
}
