#include "platform/codepage.h"
#include "platform/error.h"
#include "support/errors.h"
#include "word/builtinwordbasic.h"
#include "word/export.h"
#include "word/recordingwordbasic.h"
#include "word/wordbasicfactory.h"

#include <gtest/gtest.h>

using namespace zenir;

namespace {

// Restores the process's engine choice after a test that changes it.
struct EngineChoice : ::testing::Test
{
    QByteArray selected = selectedWordEngine();
    void TearDown() override
    {
        setWordEngineFactory({});
        selectWordEngine(selected);
    }
};

} // namespace

TEST(WordBasicLayer, CallOnAnEmptySessionFailsWithText)
{
    const QString text = errorOf([] { callWord(WordBasicRef(), "AppShow"); });
    EXPECT_NE(text, QStringLiteral("<no error>"));
    EXPECT_TRUE(text.contains(QStringLiteral("AppShow"))) << text.toStdString();
}

TEST(WordBasicLayer, ValuesAsTextAndInteger)
{
    EXPECT_EQ(valueText(QVariant(QByteArray("8.0"))), QByteArray("8.0"));
    EXPECT_EQ(valueText(QVariant(-1)), QByteArray("-1"));
    EXPECT_EQ(valueText(QVariant()), QByteArray());
    EXPECT_EQ(valueInt(QVariant(-1)), -1);
    EXPECT_EQ(valueInt(QVariant(QByteArray(" 42 "))), 42);
    EXPECT_THROW(valueInt(QVariant(QByteArray("8.0"))), Error);
    EXPECT_THROW(valueInt(QVariant()), Error);
}

TEST(WordBasicLayer, ArgumentsCompareByTypeAndValue)
{
    EXPECT_EQ(wbInt(1), wbInt(1));
    EXPECT_FALSE(wbInt(1) == wbText("1"));
    EXPECT_FALSE(wbNamed("Alignment", 1) == wbInt(1));
    EXPECT_EQ(wbNamed("On", QByteArray("x")), (WordBasicArg{"On", QVariant(QByteArray("x"))}));
}

TEST_F(EngineChoice, BuiltinIsTheDefaultEngine)
{
    EXPECT_EQ(selectedWordEngine(), QByteArray("builtin"));
    EXPECT_TRUE(hasWordEngine("builtin"));
    setDocumentViewFactory({}); // no window for this check
    const WordBasicRef word = createWordBasic("Word.Basic");
    ASSERT_TRUE(word);
    EXPECT_NE(dynamic_cast<BuiltinWordBasic *>(word.get()), nullptr);
    EXPECT_TRUE(createWordBasic("word.basic")); // identifiers ignore case
}

TEST_F(EngineChoice, CreationFailuresCarryText)
{
    EXPECT_TRUE(errorOf([] {
                    createWordBasic("Excel.Application");
                }).contains(QStringLiteral("Excel.Application")));

    selectWordEngine("libreoffice-missing");
    EXPECT_TRUE(errorOf([] {
                    createWordBasic("Word.Basic");
                }).contains(QStringLiteral("libreoffice-missing")));

    registerWordEngine("broken", [] { return WordBasicRef(); });
    selectWordEngine("broken");
    EXPECT_NE(errorOf([] { createWordBasic("Word.Basic"); }), QStringLiteral("<no error>"));

    registerWordEngine("throwing",
                       []() -> WordBasicRef { throw Error(QStringLiteral("нет офиса")); });
    selectWordEngine("throwing");
    EXPECT_EQ(errorOf([] { createWordBasic("Word.Basic"); }), QStringLiteral("нет офиса"));
}

TEST_F(EngineChoice, RegisteredEngineIsChosenAndTheOverrideComesFirst)
{
    auto named = std::make_shared<RecordingWordBasic>();
    registerWordEngine("mine", [named] { return named; });
    selectWordEngine("mine");
    EXPECT_EQ(createWordBasic("Word.Basic"), named);

    auto first = std::make_shared<RecordingWordBasic>();
    setWordEngineFactory([first] { return first; });
    EXPECT_EQ(createWordBasic("Word.Basic"), first);
    setWordEngineFactory({});
    EXPECT_EQ(createWordBasic("Word.Basic"), named);
}

TEST(RecordingEngine, RecordsCallsAndAnswersAsScripted)
{
    RecordingWordBasic word;
    word.answer("AppInfo", QVariant(QByteArray("8.0")));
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

    EXPECT_EQ(word.calls().size(), 7);
    EXPECT_EQ(word.calls()[5].command, QByteArray("FileNew")); // a failing call is recorded too
    EXPECT_EQ(word.calls()[5].args, QList<WordBasicArg>{wbText("Normal")});
}

TEST(RecordingEngine, DescribesCallsReadably)
{
    EXPECT_EQ(describeCall("Insert", {wbText(cpText(u"Отзыв \"A\"\\\r\n\t"))}),
              "Insert(\"Отзыв \\\"A\\\"\\\\\\r\\n\\t\")");
    EXPECT_EQ(describeCall("FormatParagraph", {wbNamed("LeftIndent", 0), wbNamed("Alignment", 3)}),
              "FormatParagraph(LeftIndent=0, Alignment=3)");
    EXPECT_EQ(describeCall("AppHide", {}), "AppHide()");
}

TEST(RecordingEngine, InstallsItselfAndCanFailCreation)
{
    {
        RecordingWordEngine engine;
        engine.prepare = [](RecordingWordBasic &w) {
            w.answer("AppInfo", QVariant(QByteArray("9.0")));
        };
        const WordBasicRef a = createWordBasic("Word.Basic");
        a->call("AppShow");
        engine.failCreation = QStringLiteral("Класс не зарегистрирован");
        EXPECT_EQ(errorOf([] { createWordBasic("Word.Basic"); }),
                  QStringLiteral("Класс не зарегистрирован"));
        EXPECT_EQ(engine.creationAttempts(), 2);
        ASSERT_EQ(engine.instances().size(), 1);
        EXPECT_EQ(engine.instances()[0], a);
        EXPECT_EQ(a->call("AppInfo", {wbInt(2)}), QVariant(QByteArray("9.0")));
        EXPECT_EQ(engine.journal(), (std::vector<std::string>{"#1 created", "#1 AppShow()",
                                                              "creation failed", "#1 AppInfo(2)"}));
    }
    // Gone with the engine: the default choice serves again.
    setDocumentViewFactory({});
    EXPECT_NE(dynamic_cast<BuiltinWordBasic *>(createWordBasic("Word.Basic").get()), nullptr);
}

TEST(StrPosList, EntriesEndWithTheDelimiter)
{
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
