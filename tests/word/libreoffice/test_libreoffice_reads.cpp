// LibreOffice as a reader of the built-in engine's .docx and .odt: an office of the tests'
// own sandbox opens them and stores them as Writer's "Save as" does.
#include "documentprobe.h"
#include "docxreader.h"
#include "exportedreview.h"
#include "officesandbox.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace zenir;
using namespace zenir::lotest;
using namespace zenir::test;

namespace {

class ExportedDocx : public ExportedReview
{
protected:
    void SetUp() override
    {
        const QString why = OfficeSandbox::whyUnavailable();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ExportedReview::SetUp();
        sandbox = std::make_unique<OfficeSandbox>();
    }

    // The file as the office stores it through an export filter: "txt:Text (encoded):UTF8"
    // of soffice --convert-to is filter "Text (encoded)" with options "UTF8", its "docx" is
    // "Office Open XML Text". Read back from target.
    QByteArray converted(const QString &file, const char *target, const char *filter,
                         const char *options = "")
    {
        if (!probe) {
            const QString pipe = OfficeSandbox::freshPipeName();
            office = sandbox->startOffice(pipe);
            probe = std::make_unique<DocumentProbe>(pipe);
        }
        const QString stored = path(target);
        probe->convert(file, stored, QString::fromLatin1(filter), QString::fromLatin1(options));
        QFile f(stored);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The text of a .txt the office wrote, with Unix line ends.
    static QString plainText(const QByteArray &utf8)
    {
        QString text = QString::fromUtf8(utf8);
        text.remove(QChar(0xFEFF));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text;
    }

    std::unique_ptr<OfficeSandbox> sandbox; // ends the office after the others let it go
    WordBasicRef office;
    std::unique_ptr<DocumentProbe> probe;
};

TEST_F(ExportedDocx, LibreOfficeConvertsItToTheSameText)
{
    const QString file = path("review.docx");
    engine->saveDocument(file);
    const QString text = plainText(converted(file, "review.txt", "Text (encoded)", "UTF8"));
    for (const QString &line :
         {u(u"ОТЗЫВ"), u(u"на дипломный проект студента"), u(u"'Учет <овец> & \"коз\" "),
          u(u"в хозяйстве'"), u(u"Работа посвящена учету овец."), u(u"Второй\tабзац."),
          u(u"Оценка: отлично."), u(u"Петров П. П.")})
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
}

// The same text, and the formats kept in a .docx.
TEST_F(ExportedDocx, LibreOfficeReadsTheOdtAndKeepsItsFormats)
{
    const QString file = path("review.odt");
    engine->saveDocument(file);
    const QString text = plainText(converted(file, "review-odt.txt", "Text (encoded)", "UTF8"));
    QString expected = doc().plainText();
    expected.replace(QLatin1Char('\v'), QLatin1Char('\n'));
    EXPECT_EQ(text.trimmed(), expected.trimmed());

    // The paragraphs of the .docx LibreOffice made of it, as the document says.
    const QList<XmlParagraph> paragraphsRead =
        readParagraphs(unzip(converted(file, "review-odt.docx", "Office Open XML Text"))
                           .value(QStringLiteral("word/document.xml")));
    const QList<zenir::Paragraph> &paragraphs = doc().paragraphs();
    ASSERT_EQ(paragraphsRead.size(), paragraphs.size());
    // LibreOffice writes left and right as the newer "start" and "end".
    const char *jc[] = {"start", "center", "end", "both"};
    for (qsizetype i = 0; i < paragraphsRead.size(); ++i) {
        const ParagraphFormat &f = paragraphs[i].format;
        EXPECT_EQ(paragraphsRead[i].jc, QLatin1String(jc[int(f.alignment)])) << i;
        EXPECT_EQ(paragraphsRead[i].firstLine.toInt(), f.firstIndent * 20) << i;
        EXPECT_EQ(paragraphsRead[i].line, QStringLiteral("360")) << i;
    }
}

} // namespace
