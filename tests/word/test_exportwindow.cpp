#include "platform/codepage.h"
#include "platform/error.h"
#include "review/memo.h"
#include "review/tform1.h"
#include "support/formfixture.h"
#include "word/builtinwordbasic.h"
#include "word/documentwindow.h"
#include "word/recordingwordbasic.h"
#include "word/wordbasicfactory.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace zenir;

namespace {

QString u(const char16_t *s)
{
    return QString::fromUtf16(s);
}

const QString longParagraph = [] {
    QString s;
    for (int i = 0; i < 12; ++i)
        s += QStringLiteral("Студент разработал программу обработки данных, ");
    return s + QStringLiteral("и она работает.");
}();

// The main window in an empty start directory, the export through its menu command.
struct ExportWindow : FormFixture
{
    void SetUp() override
    {
        DocumentWindow::install();
        startForm();
        state.WordEngine = "builtin"; // whether or not LibreOffice is installed here
        form->setMemoText(1, cp::fromUnicode(longParagraph + QStringLiteral("\nВторой абзац.")));
        form->setMemoText(5, cpText(u"Оценка: отлично."));
    }
    void TearDown() override
    {
        state.WordBasicSession.reset();
        FormFixture::TearDown();
    }

    void pressF5() { form->action("Run_MSWord")->trigger(); }
    BuiltinWordBasic *engine()
    {
        return dynamic_cast<BuiltinWordBasic *>(state.WordBasicSession.get());
    }
    DocumentWindow *window()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DocumentWindow *>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    QVariant running()
    {
        return callWord(state.WordBasicSession, "AppIsRunning", {wbText("Microsoft Word")});
    }
};

} // namespace

TEST_F(ExportWindow, MemoLinesComeFromTheMemosLayout)
{
    RecordingWordEngine recording;
    pressF5();
    const QList<QByteArray> lines = form->memoLines(1);
    ASSERT_GE(lines.size(), 3) << "the long paragraph wraps into several display lines";

    QList<QByteArray> inserts;
    const QList<RecordingWordBasic::Call> &calls = recording.instances().at(0)->calls();
    int paras = 0;
    for (const auto &c : calls) {
        paras += c.command == "InsertPara";
        if (paras == 1 && c.command == "Insert")
            inserts.append(valueText(c.args.at(0).value));
    }
    ASSERT_EQ(inserts.size(), lines.size());
    for (qsizetype i = 0; i + 2 < lines.size(); ++i)
        EXPECT_EQ(inserts[i], lines[i]); // the wrapped parts join seamlessly
    EXPECT_EQ(inserts[lines.size() - 2], lines[lines.size() - 2] + "\r"); // end of the typed line
    EXPECT_EQ(inserts.last(), cpText(u"Второй абзац."));
    EXPECT_EQ(cp::toUnicode(inserts.mid(0, inserts.size() - 1).join()),
              longParagraph + QLatin1Char('\r'));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ExportWindow, UncaughtFailureReachesTheErrorBox)
{
    RecordingWordEngine recording;
    recording.prepare = [](RecordingWordBasic &w) {
        w.fail("Insert", QStringLiteral("Сбой вставки"));
    };
    pressF5();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Сбой вставки.")});
    EXPECT_EQ(recording.instances().at(0)->commands().last(), QByteArray("Insert"));
}

TEST_F(ExportWindow, F5ShowsTheReviewInTheBuiltinWindow)
{
    pressF5();
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.at(0).text.toStdString();
    ASSERT_NE(engine(), nullptr);
    DocumentWindow *w = window();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents(); // the sheet catches up with the commands
    EXPECT_FALSE(
        w->windowTitle().startsWith(QStringLiteral("Microsoft Word"), Qt::CaseInsensitive));
    EXPECT_TRUE(w->windowTitle().contains(engine()->documentName()));
    EXPECT_TRUE(w->isWindowModified());

    const QString shown = w->textView()->toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("ОТЗЫВ"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(longParagraph + QStringLiteral("\nВторой абзац.")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Оценка: отлично.")));
    EXPECT_EQ(w->textView()->textCursor().blockNumber(),
              engine()->document()->insertionPoint().paragraph);
    EXPECT_EQ(engine()->document()->insertionPoint(), engine()->document()->lineStart(12));
    EXPECT_EQ(running(), QVariant(-1));

    // FileExit 2 closes it without a question.
    callWord(state.WordBasicSession, "FileExit", {wbInt(2)});
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(running(), QVariant(0));
}

TEST_F(ExportWindow, SecondExportClosesTheFirstWindow)
{
    pressF5();
    QPointer<DocumentWindow> first = window();
    ASSERT_TRUE(first);
    pressF5();
    EXPECT_TRUE(first.isNull()); // asked to quit, then released with its engine
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(running(), QVariant(-1));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ExportWindow, ToggleFullAndHide)
{
    state.MSW_FS = true;
    pressF5();
    DocumentWindow *w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen);
    callWord(state.WordBasicSession, "AppHide");
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(running(), QVariant(-1)); // hidden, still there
}

TEST_F(ExportWindow, ClosingWithUnsavedChangesAsksFirst)
{
    pressF5();
    DocumentWindow *w = window();
    ASSERT_NE(w, nullptr);

    dialogs.messageAnswers = {MessageAnswer::Closed};
    EXPECT_FALSE(w->QWidget::close());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Confirmation);
    EXPECT_TRUE(dialogs.messages[0].text.contains(engine()->documentName()));
    EXPECT_EQ(running(), QVariant(-1));

    // Yes, then the save dialog cancelled: still open.
    dialogs.messageAnswers = {MessageAnswer::Yes};
    EXPECT_FALSE(w->QWidget::close());
    EXPECT_EQ(running(), QVariant(-1));

    // Yes and a file name: saved as .docx, then closed.
    const QString file = dir.filePath(QStringLiteral("отзыв"));
    dialogs.messageAnswers = {MessageAnswer::Yes};
    dialogs.fileAnswers = {file};
    EXPECT_TRUE(w->QWidget::close());
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".docx")));
    ASSERT_FALSE(dialogs.saveRequests.isEmpty());
    EXPECT_EQ(dialogs.saveRequests.last().defaultExt, QStringLiteral("docx"));
    EXPECT_EQ(running(), QVariant(0));
}

TEST_F(ExportWindow, NoDiscardsTheChanges)
{
    pressF5();
    DocumentWindow *w = window();
    ASSERT_NE(w, nullptr);
    dialogs.messageAnswers = {MessageAnswer::No};
    EXPECT_TRUE(w->QWidget::close());
    EXPECT_TRUE(dialogs.saveRequests.isEmpty());
    EXPECT_EQ(running(), QVariant(0));
    EXPECT_THROW(callWord(state.WordBasicSession, "AppShow"), Error);

    // The next export starts anew.
    pressF5();
    EXPECT_TRUE(dialogs.errors().isEmpty());
    ASSERT_NE(window(), nullptr);
    EXPECT_NE(window(), w);
    EXPECT_EQ(running(), QVariant(-1));
}

TEST_F(ExportWindow, SavesDocxAndPdfAndPrints)
{
    pressF5();
    DocumentWindow *w = window();
    ASSERT_NE(w, nullptr);

    dialogs.fileAnswers = {dir.filePath(QStringLiteral("review.docx"))};
    EXPECT_TRUE(w->saveAs());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("review.docx"))));
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("review.docx")));

    // Whatever the file is called, the title does not begin with Word's name.
    dialogs.fileAnswers = {dir.filePath(QStringLiteral("Microsoft Word.docx"))};
    EXPECT_TRUE(w->saveAs());
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Microsoft Word.docx")));
    EXPECT_FALSE(
        w->windowTitle().startsWith(QStringLiteral("Microsoft Word"), Qt::CaseInsensitive));

    dialogs.fileAnswers = {dir.filePath(QStringLiteral("review.pdf"))};
    w->saveAsPdf();
    QFile pdf(dir.filePath(QStringLiteral("review.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));

    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    DocumentWindow::setPrintSetup([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    w->print();
    DocumentWindow::setPrintSetup({});
    EXPECT_TRUE(QFile::exists(printed));

    // Saved: closing asks nothing.
    EXPECT_TRUE(w->QWidget::close());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
