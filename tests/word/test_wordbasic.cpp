/*
 * Checks how WordBasic calls are built, bound to the command table and recorded, and how delimited
 * lists are searched. Binding turns a command name and argument list into a BoundWordCall, which
 * carries the table entry, the values by position and the coerced arguments. The recording engine
 * answers from scripted replies and keeps the calls it receives, so its tests script first, call
 * next and inspect last. Failures are compared as message text through errorOf, which makes the
 * exact wording part of what is tested.
 */
#include "platform/codepage.h"
#include "platform/error.h"
#include "support/errors.h"
#include "support/recordingwordbasic.h"
#include "word/commandtable.h"
#include "word/export.h"

#include <gtest/gtest.h>

using namespace zenir;

TEST(WordBasicLayer, CallOnAnEmptySessionFailsWithText)
{
    // The session reference is empty, so the call has to fail with an error that names the command
    // instead of dereferencing nothing.
    const QString text = errorOf([] { callWord(WordBasicRef(), "AppShow"); });
    EXPECT_NE(text, QStringLiteral("<no error>"));
    EXPECT_TRUE(text.contains(QStringLiteral("AppShow"))) << text.toStdString();
}

TEST(WordBasicLayer, ValuesAsTextAndInteger)
{
    EXPECT_EQ(valueText(QVariant(QByteArray("8.0"))), QByteArray("8.0"));
    EXPECT_EQ(valueText(QVariant(-1)), QByteArray("-1"));
    // An invalid value reads as empty text but is an error as an integer, so a missing answer
    // cannot pass for 0.
    EXPECT_EQ(valueText(QVariant()), QByteArray());
    EXPECT_EQ(valueInt(QVariant(-1)), -1);
    // Surrounding blanks are accepted in a number, but "8.0" is refused rather than cut down to 8.
    EXPECT_EQ(valueInt(QVariant(QByteArray(" 42 "))), 42);
    EXPECT_THROW(valueInt(QVariant(QByteArray("8.0"))), Error);
    EXPECT_THROW(valueInt(QVariant()), Error);
}

TEST(WordBasicLayer, ArgumentsCompareByTypeAndValue)
{
    EXPECT_EQ(wbInt(1), wbInt(1));
    // Type counts as well as content: if 1 equalled "1", a comparison of recorded arguments would
    // miss a wrongly typed one.
    EXPECT_FALSE(wbInt(1) == wbText("1"));
    EXPECT_FALSE(wbNamed("Alignment", 1) == wbInt(1));
    EXPECT_EQ(wbNamed("On", QByteArray("x")), (WordBasicArg{"On", QVariant(QByteArray("x"))}));
}

TEST(CommandTable, BindsInWordsOrderAndCoercesToTheArgumentsTypes)
{
    // The unnamed 5 takes slot 0, LeftIndent. Named arguments are matched without regard to case:
    // "firstindent" goes to slot 14 with its text " 12 " turned into the integer 12, and
    // "ALIGNMENT" goes to slot 6.
    const BoundWordCall call =
        bindWordCall("formatparagraph", {wbInt(5), wbNamed("firstindent", QByteArray(" 12 ")),
                                         wbNamed("ALIGNMENT", 3)});
    EXPECT_EQ(call.id(), WordCommand::FormatParagraph);
    EXPECT_EQ(QByteArray(call.entry->name), QByteArray("FormatParagraph"));
    // This has to be an ASSERT, because the indexes below reach 14 and would run past a shorter
    // list.
    ASSERT_EQ(call.values.size(), 15); // Word's fifteen, from LeftIndent to FirstIndent
    EXPECT_EQ(call.values[0], QVariant(5));
    EXPECT_EQ(call.values[6], QVariant(3));
    EXPECT_EQ(call.values[14], QVariant(12));
    EXPECT_EQ(call.integer("FirstIndent", 0), 12);
    // An argument that was not given still has its slot in values; has() tells it apart, and
    // integer() returns the caller's fallback, here -7.
    EXPECT_FALSE(call.has("RightIndent"));
    EXPECT_EQ(call.integer("RightIndent", -7), -7);
    // What is passed on keeps the caller's names and order, with the values coerced.
    EXPECT_EQ(call.args,
              (QList<WordBasicArg>{wbInt(5), wbNamed("firstindent", 12), wbNamed("ALIGNMENT", 3)}));

    // Coercion also works from number to text, since Insert takes text.
    EXPECT_EQ(bindWordCall("Insert", {wbInt(-4)}).text("Text"), QByteArray("-4"));
    EXPECT_EQ(bindWordCall("EditGoTo", {wbText(" L3 ")}).text("Destination"), QByteArray(" L3 "));
    EXPECT_EQ(goToLine(" L3 "), 3);
}

TEST(CommandTable, EachFaultHasItsMessage)
{
    // Each row must trip exactly the fault its message describes. Messages use the table's
    // spelling, so "after" is reported as After. In the duplicate case the unnamed 1 already fills
    // On, and the named "on" then collides with it despite its case.
    const struct
    {
        QByteArray command;
        QList<WordBasicArg> args;
        const char16_t *message;
    } cases[] = {
        {"FileSave", {}, u"Неизвестная команда WordBasic: FileSave"},
        {"Insert", {wbText("a"), wbText("b")}, u"Слишком много аргументов у команды Insert"},
        {"Bold", {wbNamed("Off", 1)}, u"У команды Bold нет аргумента Off"},
        {"Bold", {wbInt(1), wbNamed("on", 0)}, u"Аргумент On команды Bold задан дважды"},
        {"FormatParagraph",
         {wbNamed("after", 6)},
         u"Аргумент After команды FormatParagraph не поддерживается"},
        {"Insert",
         {{"Text", QVariant(1.5)}},
         u"Аргумент Text команды Insert должен быть текстом или числом"},
        {"Bold", {wbText("да")}, u"Аргумент On команды Bold должен быть числом"},
        {"AppInfo", {wbInt(0)}, u"Значение Type команды AppInfo вне пределов: 0"},
        {"AppIsRunning", {}, u"У команды AppIsRunning не задан аргумент WindowName"},
        {"EditGoTo", {wbText("l")}, u"Переход \"l\" не поддерживается"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf([&] { bindWordCall(c.command, c.args); }), QString::fromUtf16(c.message));
}

TEST(RecordingEngine, RecordsCallsAndAnswersAsScripted)
{
    RecordingWordBasic word;
    word.answer("AppInfo", QVariant(QByteArray("8.0")));
    // One-time answers are used up in the order given: -1, then 0. The third call below finds none
    // left and gets an invalid value, whereas the plain answer for AppInfo keeps repeating.
    word.answerOnce("AppIsRunning", QVariant(-1));
    word.answerOnce("AppIsRunning", QVariant(0));
    word.fail("FileNew", QStringLiteral("Шаблон не найден"));

    EXPECT_EQ(word.call("AppInfo", {wbInt(2)}), QVariant(QByteArray("8.0")));
    EXPECT_EQ(word.call("AppInfo", {wbInt(2)}), QVariant(QByteArray("8.0")));
    EXPECT_EQ(word.call("AppIsRunning", {wbText("Microsoft Word")}), QVariant(-1));
    EXPECT_EQ(word.call("AppIsRunning", {wbText("Microsoft Word")}), QVariant(0));
    EXPECT_FALSE(word.call("AppIsRunning", {wbText("Microsoft Word")}).isValid());
    EXPECT_EQ(errorOf([&] { word.call("FileNew", {wbText("Normal")}); }),
              QStringLiteral("Шаблон не найден"));
    EXPECT_FALSE(word.call("appinfo").isValid()); // scripts match the command exactly

    // Two AppInfo, three AppIsRunning, one FileNew and one appinfo call make seven; calls without
    // a scripted answer count too.
    EXPECT_EQ(word.calls().size(), 7);
    EXPECT_EQ(word.calls()[5].command, QByteArray("FileNew")); // a failing call is recorded too
    EXPECT_EQ(word.calls()[5].args, QList<WordBasicArg>{wbText("Normal")});
}

TEST(RecordingEngine, DescribesCallsReadably)
{
    // Quotes, backslashes, CR, LF and tab are escaped, which keeps a described call on one line
    // and its text arguments clearly bounded.
    EXPECT_EQ(describeCall("Insert", {wbText(cpText(u"Отзыв \"A\"\\\r\n\t"))}),
              "Insert(\"Отзыв \\\"A\\\"\\\\\\r\\n\\t\")");
    EXPECT_EQ(describeCall("FormatParagraph", {wbNamed("LeftIndent", 0), wbNamed("Alignment", 3)}),
              "FormatParagraph(LeftIndent=0, Alignment=3)");
    EXPECT_EQ(describeCall("AppHide", {}), "AppHide()");
}

TEST(RecordingEngine, NumbersItsInstancesAndCanFailCreation)
{
    RecordingWordEngine engine;
    // Set before create() runs, so the new instance already has its answer; the "9.0" checked
    // below comes from here.
    engine.prepare = [](RecordingWordBasic &w) {
        w.answer("AppInfo", QVariant(QByteArray("9.0")));
    };
    const WordEngineFactory create = engine.factory();
    const WordBasicRef a = create();
    a->call("AppShow");
    // The factory was obtained earlier, yet this setting still affects it: the failure is looked
    // up when create() is called.
    engine.failCreation = QStringLiteral("Класс не зарегистрирован");
    EXPECT_EQ(errorOf([&] { create(); }), QStringLiteral("Класс не зарегистрирован"));
    // A failed creation counts as an attempt but adds no instance, and the instance made before it
    // goes on answering.
    EXPECT_EQ(engine.creationAttempts(), 2);
    ASSERT_EQ(engine.instances().size(), 1);
    EXPECT_EQ(engine.instances()[0]->number(), 1);
    EXPECT_EQ(a->call("AppInfo", {wbInt(2)}), QVariant(QByteArray("9.0")));
    EXPECT_EQ(engine.journal(), (std::vector<std::string>{"#1 created", "#1 AppShow()",
                                                          "creation failed", "#1 AppInfo(2)"}));
}

TEST(StrPosList, EntriesEndWithTheDelimiter)
{
    // An entry exists once its delimiter follows, and the item must equal a whole entry: "8.0" is
    // not found in "8.00;", nor "8." in "8.0;".
    const struct
    {
        const char *list, *item;
        bool found;
    } cases[] = {
        {"7.0;8.0;", "8.0", true},
        {"7.0;8.0", "8.0", false}, // text after the last delimiter is no entry
        {";", "", true},           // one empty entry
        {"", "8.0", false},
        {"", "", false},
        {"7.0", "7.0", false}, // the default list matches nothing
        {"7.0;", "7.0", true},
        {"8.0 ;", "8.0", false}, // blanks count
        {"a;B;", "b", false},    // case counts
        {"8.0;", "8.", false},
        {"8.00;", "8.0", false},
        {";;8.0;", "8.0", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrPos_List(c.list, c.item, ';'), c.found) << c.list << " / " << c.item;
    EXPECT_TRUE(StrPos_List("7.0,8.0,", "8.0", ','));
}
