/*
 * Checks that text entering a Memo or the input box of QtDialogs ends up as characters the code
 * page can hold, whether it is typed, pasted, inserted or composed by an input method. The memo
 * tests send events straight to a shown widget and read its text back. The box tests run a modal
 * dialog, so a zero timer set before the call works the box from inside its event loop and then
 * closes it.
 */
#include "platform/codepage.h"
#include "platform/qtdialogs.h"
#include "review/memo.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zenir;

namespace {

// Characters the code page cannot hold, each with what it becomes.
const QString foreign = QStringLiteral("é中−") + QString::fromUcs4(U"\U0001F600");
// é loses its accent, the minus sign U+2212 becomes a hyphen, and 中 and the emoji become question
// marks. The emoji is two UTF-16 units in the input but gives one question mark.
const QString foreignHeld = QStringLiteral("e?-?");

void typeOneByOne(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair goes out as one key event, since half of it alone is no character; the
        // extra step below then skips the low half.
        qsizetype n = text[i].isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

} // namespace

TEST(CodePageInput, MemoReplacesTypedCharacters)
{
    Memo memo;
    memo.show();
    typeOneByOne(&memo, QStringLiteral("Жж") + foreign + QStringLiteral("№"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Жж") + foreignHeld + QStringLiteral("№"));
    memo.undo();
    EXPECT_EQ(memo.toPlainText(), QString()) << "typing stays one undo step";
}

// Alt with a letter is meant for the menus (a Latin N finds no "&Настройки"): nothing typed.
TEST(CodePageInput, MemoTypesNothingForAltWithALetter)
{
    Memo memo;
    memo.show();
    QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key_N, QStringLiteral("n"), Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key_Y, QStringLiteral("н"), Qt::AltModifier);
    EXPECT_EQ(memo.toPlainText(), QString());
    // AltGr reaches Qt as Ctrl+Alt on some systems: its characters are typed.
    QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key_E, QStringLiteral("€"),
                        Qt::AltModifier | Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key_N, QStringLiteral("n"), Qt::NoModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("€n"));
}

TEST(CodePageInput, MemoReplacesPastedAndComposedText)
{
    Memo memo;
    memo.show();
    QApplication::clipboard()->setText(QStringLiteral("Jürgen ") + foreign + QStringLiteral("\nЯ"));
    memo.paste();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Jurgen ") + foreignHeld + QStringLiteral("\nЯ"));

    memo.clear();
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("ü€"));
    QApplication::sendEvent(&memo, &composed);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("u€"));
}

TEST(CodePageInput, InputBoxReplacesTypedAndPastedCharacters)
{
    QtDialogs qt;
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto *edit = box->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->maxLength(), 255);
        // Clears any selection and puts the cursor behind "old", so the typed text is appended
        // rather than replacing it.
        edit->end(false);
        typeOneByOne(edit, QStringLiteral("Ы") + foreign);
        edit->insert(QStringLiteral("ö"));
        answered = true;
        box->accept();
    });
    const std::optional<QString> result =
        qt.input(QStringLiteral("Caption"), QStringLiteral("> old"), QStringLiteral("old"), 255);
    // Set only near the end of the timer's function, so a failed assertion in there shows here
    // too.
    EXPECT_TRUE(answered);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringLiteral("oldЫ") + foreignHeld + QStringLiteral("o"));
}

TEST(CodePageInput, InputBoxShowsThePromptAsItIs)
{
    QtDialogs qt;
    QString prompt = QStringLiteral("> ВТ & АСУ <b>");
    // 14 characters grow by 6 a round, so the prompt ends at 254, long enough to show that the box
    // does not widen with it.
    while (prompt.size() < 250)
        prompt += QStringLiteral(" слово");
    // The text, the format and the mnemonic flag start out as values the checks below reject, so
    // they must be read from the label.
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    bool mnemonic = true;
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto *label = box->findChild<QLabel *>();
        ASSERT_NE(label, nullptr);
        shown = label->text();
        format = label->textFormat();
        mnemonic = label->buddy() != nullptr;
        width = box->width();
        box->reject();
    });
    Dialogs &seam = qt;
    EXPECT_FALSE(seam.input(QStringLiteral("Caption"), prompt, QString(), 255).has_value());
    EXPECT_EQ(shown, prompt);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_FALSE(mnemonic) << "an ampersand in the value is no shortcut";
    EXPECT_LE(width, 640);
}
