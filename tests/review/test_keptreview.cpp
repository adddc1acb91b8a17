// The review's texts kept in the start folder: the file's form, and the window that writes
// it a moment after typing, at F2 and at close, and reads it at start.
#include "platform/codepage.h"
#include "review/keptreview.h"
#include "review/memo.h"
#include "support/formfixture.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

using namespace zenir;

namespace {

const QString keptFile = QStringLiteral("Zenir.review");

TEST(KeptFile, EveryTextReadsBackAsWritten)
{
    const SectionTexts cases[] = {
        {"", "", "", "", ""},
        {"one line", "two\r\nlines", "ends in a break\r\n", "\r\n\r\n", "  blanks  "},
        // Lines that look like a section's beginning, or like an escaped one.
        {"[How]", "[[How]\r\n[Infer]", "[", "[[[x", "text\r\n[About]\r\nmore"},
        {cpText(u"Студент #FIR# разработал"), "#TIT#", "x", "y", "z"},
    };
    for (const SectionTexts &texts : cases) {
        const KeptTexts read = keptTextsFromBytes(keptFileBytes(texts));
        for (int i = 0; i < sectionCount; ++i) {
            ASSERT_TRUE(read[i].has_value()) << i;
            EXPECT_EQ(*read[i], texts[i]) << i << ": " << texts[i].toStdString();
        }
    }
}

TEST(KeptFile, IsPlainTextWithASectionsNameBeforeItsText)
{
    EXPECT_EQ(
        keptFileBytes({"a", "b\r\nc", "", "[x", "e"}),
        "[About]\r\na\r\n[How]\r\nb\r\nc\r\n[Person]\r\n\r\n[Useful]\r\n[[x\r\n[Infer]\r\ne\r\n");
}

TEST(KeptFile, AFileEditedByHandReadsAsMeant)
{
    // LF line ends, a line before the first section, a section missing, one without a line
    // end at the end of the file.
    const KeptTexts read = keptTextsFromBytes("note\n[Infer]\nfirst\nsecond\n[How]\nlast");
    EXPECT_FALSE(read[0].has_value());
    EXPECT_EQ(read[1], QByteArray("last"));
    EXPECT_FALSE(read[2].has_value());
    EXPECT_EQ(read[4], QByteArray("first\r\nsecond"));
}

struct KeptWindow : FormFixture
{
    void SetUp() override
    {
        putFile(path(QStringLiteral("Person/Default.prs")), "person from its file");
        putFile(path(QStringLiteral("Useful/Default.use")), "useful from its file");
        startForm();
    }
    // Types into a memo as the keyboard does, Cyrillic included.
    void type(int row, const QString &text)
    {
        Memo *memo = form->memo(row);
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::KeyAction::Click, memo, Qt::Key_unknown, c, Qt::NoModifier);
    }
    QByteArray kept() const { return fileBytes(path(keptFile)); }
    bool closeWith(MessageAnswer answer)
    {
        dialogs.messageAnswers = {answer};
        return form->close();
    }
    void restart()
    {
        form.reset();
        startForm();
    }
    const QString typed3 = QStringLiteral(" и личный вклад");
    const QString typed4 = QStringLiteral(" и польза");
    QByteArray text3() const { return "person from its file" + cp::fromUnicode(typed3); }
    QByteArray text4() const { return "useful from its file" + cp::fromUnicode(typed4); }
    void typeBoth()
    {
        type(3, typed3);
        type(4, typed4);
        ASSERT_EQ(form->memoText(3), text3());
        ASSERT_EQ(form->memoText(4), text4());
    }
    void expectTypedTexts()
    {
        EXPECT_EQ(form->memoText(3), text3());
        EXPECT_EQ(form->memoText(4), text4());
        EXPECT_EQ(fileBytes(path(QStringLiteral("Person/Default.prs"))), "person from its file")
            << "a section file takes a text only when the user saves it there";
        EXPECT_EQ(fileBytes(path(QStringLiteral("Useful/Default.use"))), "useful from its file");
    }
};

TEST_F(KeptWindow, TypedTextsAreKeptAMomentLaterAndFoundAtTheNextStart)
{
    EXPECT_EQ(kept(), "<missing>") << "nothing typed, nothing kept";
    typeBoth();
    // The window writes it by itself, without a close, within about two seconds; the bound
    // leaves a slow machine time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept().contains(text4()); }, 20000));
    EXPECT_TRUE(kept().contains(text3()));
    // A crash now loses nothing: the next start reads the file, not the memos' last state.
    restart();
    expectTypedTexts();
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(KeptWindow, ACloseAnsweredYesKeepsThem)
{
    typeBoth();
    EXPECT_TRUE(closeWith(MessageAnswer::Yes)); // before the moment has passed
    EXPECT_TRUE(kept().contains(text3()));
    restart();
    expectTypedTexts();
}

TEST_F(KeptWindow, F2ThenF3AnsweredNoKeepsThem)
{
    typeBoth();
    form->action("Save")->trigger();
    EXPECT_TRUE(kept().contains(text4())) << "F2 keeps the texts at once";
    dialogs.messageAnswers = {MessageAnswer::No};
    form->action("Open")->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Caution);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Заменить текст разделов текстом из файлов?"));
    expectTypedTexts();
    restart();
    expectTypedTexts();

    // Yes gives the sections their files' texts, and they are what is kept from then on.
    dialogs.messageAnswers = {MessageAnswer::Yes};
    form->action("Open")->trigger();
    EXPECT_EQ(form->memoText(3), "person from its file");
    EXPECT_TRUE(closeWith(MessageAnswer::Yes));
    EXPECT_FALSE(kept().contains(text3()));
    restart();
    EXPECT_EQ(form->memoText(4), "useful from its file");
}

TEST_F(KeptWindow, F3AsksNothingWhereTheTextsAreTheFilesOwn)
{
    form->action("Open")->trigger();
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace

namespace {

// A kept file that cannot be read is told, and never replaced by what the memos hold.
TEST_F(KeptWindow, AKeptFileNotReadIsToldAndLeftAlone)
{
    form.reset();
    ASSERT_TRUE(QDir(dir.path()).mkdir(keptFile)); // a folder in its place
    startForm();
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].contains(QDir::toNativeSeparators(path(keptFile))))
        << dialogs.errors()[0].toStdString();
    typeBoth();
    dialogs.messageAnswers = {MessageAnswer::No};
    bool close = true;
    form->FormClose(close);
    EXPECT_FALSE(close);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("Тексты разделов пропадут")))
        << "the close question says what is lost";
    EXPECT_TRUE(QFileInfo(path(keptFile)).isDir());
}

} // namespace
