// One review through both engines: the LibreOffice document and the built-in engine's .docx
// lay it out on the same page, in the same font and language, with the same paragraphs.
#include "documentprobe.h"
#include "docxreader.h"
#include "fakepage.h"
#include "officetest.h"
#include "review/reviewstate.h"
#include "reviewexpectations.h"
#include "word/builtinwordbasic.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <gtest/gtest.h>

using namespace zenir;
using namespace zenir::lotest;

namespace {

// What both engines are to show, in units of their own choosing converted to these.
struct Layout
{
    double widthMm = 0, heightMm = 0, leftMm = 0, rightMm = 0, topMm = 0, bottomMm = 0;
    QString font;
    double fontPt = 0;
    QString language;
    struct Para
    {
        char align = '?'; // l, c, r, j
        double firstIndentPt = 0;
        int lineSpacingPercent = 0;
        bool operator==(const Para &) const = default;
    };
    QList<Para> paragraphs;
};

const Layout &expected()
{
    static const Layout layout = [] {
        Layout l{210,
                 297,
                 30,
                 15,
                 20,
                 20,
                 QStringLiteral("Times New Roman"),
                 12,
                 QStringLiteral("ru-RU"),
                 {}};
        const Layout::Para centred{'c', 0, 150}, section{'j', 15, 150};
        for (int i = 0; i < 11; ++i) // header, title and the blank lines between them
            l.paragraphs << centred;
        for (int i = 0; i < 5; ++i)
            l.paragraphs << section;
        l.paragraphs << Layout::Para{'l', 0, 150} << Layout::Para{'l', 0, 150}
                     << Layout::Para{'r', 0, 150};
        return l;
    }();
    return layout;
}

double rounded(double v)
{
    return std::round(v * 10) / 10;
}

Layout fromLibreOffice(const DocumentProbe &probe)
{
    const auto mm = [](int hundredths) { return rounded(hundredths / 100.0); };
    const PageFormat page = probe.page();
    Layout l{mm(page.width),
             mm(page.height),
             mm(page.left),
             mm(page.right),
             mm(page.top),
             mm(page.bottom),
             {},
             0,
             {},
             {}};
    const QList<lotest::Paragraph> paragraphs = probe.paragraphs();
    for (const lotest::Paragraph &p : paragraphs) {
        static const char align[] = {'l', 'r', 'j', 'c'}; // the office's own order
        l.paragraphs << Layout::Para{p.adjust >= 0 && p.adjust < 4 ? align[p.adjust] : '?',
                                     rounded(p.firstIndent * 72.0 / 2540), p.spacingHeight};
        if (p.spacingMode != 0)
            l.paragraphs.back().lineSpacingPercent = -1;
    }
    // The first paragraph's font and language, or those of the first one that differs.
    for (const lotest::Paragraph &p : paragraphs) {
        l.font = p.fontName;
        l.fontPt = p.fontHeight;
        l.language = p.locale;
        const lotest::Paragraph &first = paragraphs.front();
        if (p.fontName != first.fontName || p.fontHeight != first.fontHeight ||
            p.locale != first.locale)
            break;
    }
    return l;
}

Layout fromDocx(const QByteArray &docx)
{
    const QMap<QString, QByteArray> parts = test::unzip(docx);
    Layout l;
    const auto twipsToMm = [](QStringView v) { return rounded(v.toDouble() / 1440 * 25.4); };
    QXmlStreamReader document(parts.value(QStringLiteral("word/document.xml")));
    while (document.readNextStartElement() || !document.atEnd()) {
        if (!document.isStartElement())
            continue;
        const QXmlStreamAttributes a = document.attributes();
        if (document.qualifiedName() == u"w:pgSz") {
            l.widthMm = twipsToMm(a.value(QStringLiteral("w:w")));
            l.heightMm = twipsToMm(a.value(QStringLiteral("w:h")));
        } else if (document.qualifiedName() == u"w:pgMar") {
            l.leftMm = twipsToMm(a.value(QStringLiteral("w:left")));
            l.rightMm = twipsToMm(a.value(QStringLiteral("w:right")));
            l.topMm = twipsToMm(a.value(QStringLiteral("w:top")));
            l.bottomMm = twipsToMm(a.value(QStringLiteral("w:bottom")));
        }
    }
    // The document's defaults, which no paragraph or run of ours overrides.
    QXmlStreamReader styles(parts.value(QStringLiteral("word/styles.xml")));
    bool inDefaults = false;
    while (!styles.atEnd()) {
        styles.readNext();
        if (styles.qualifiedName() == u"w:rPrDefault")
            inDefaults = styles.isStartElement();
        if (!inDefaults || !styles.isStartElement())
            continue;
        const QXmlStreamAttributes a = styles.attributes();
        if (styles.qualifiedName() == u"w:rFonts")
            l.font = a.value(QStringLiteral("w:ascii")).toString();
        else if (styles.qualifiedName() == u"w:sz")
            l.fontPt = a.value(QStringLiteral("w:val")).toDouble() / 2;
        else if (styles.qualifiedName() == u"w:lang")
            l.language = a.value(QStringLiteral("w:val")).toString();
    }
    for (const test::XmlParagraph &p :
         test::readParagraphs(parts.value(QStringLiteral("word/document.xml")))) {
        const char align = p.jc == u"center"                   ? 'c'
                           : p.jc == u"right"                  ? 'r'
                           : p.jc == u"both"                   ? 'j'
                           : p.jc.isEmpty() || p.jc == u"left" ? 'l'
                                                               : '?';
        l.paragraphs << Layout::Para{align,
                                     rounded((p.firstLine.toDouble() - p.hanging.toDouble()) / 20),
                                     p.lineRule == u"auto" ? p.line.toInt() * 100 / 240 : -1};
    }
    return l;
}

void expectLayout(const Layout &got)
{
    const Layout &want = expected();
    EXPECT_EQ(got.widthMm, want.widthMm);
    EXPECT_EQ(got.heightMm, want.heightMm);
    EXPECT_EQ(got.leftMm, want.leftMm);
    EXPECT_EQ(got.rightMm, want.rightMm);
    EXPECT_EQ(got.topMm, want.topMm);
    EXPECT_EQ(got.bottomMm, want.bottomMm);
    EXPECT_EQ(got.font, want.font);
    EXPECT_EQ(got.fontPt, want.fontPt);
    EXPECT_EQ(got.language, want.language);
    ASSERT_EQ(got.paragraphs.size(), want.paragraphs.size());
    for (int i = 0; i < want.paragraphs.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(got.paragraphs[i].align, want.paragraphs[i].align);
        EXPECT_EQ(got.paragraphs[i].firstIndentPt, want.paragraphs[i].firstIndentPt);
        EXPECT_EQ(got.paragraphs[i].lineSpacingPercent, want.paragraphs[i].lineSpacingPercent);
    }
}

using EnginesAgree = OfficeTest;

TEST_F(EnginesAgree, OneReviewOnTheSamePageInBoth)
{
    FakePage page;
    {
        SCOPED_TRACE("built-in engine, .docx");
        ReviewState state;
        typicalUnhyphenated(state, page);
        std::shared_ptr<BuiltinWordBasic> builtin;
        exportReview(state, page, [&] {
            builtin = std::make_shared<BuiltinWordBasic>(DocumentViewFactory());
            return builtin;
        });
        ASSERT_TRUE(builtin && builtin->document());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("review.docx"));
        builtin->saveDocument(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        expectLayout(fromDocx(file.readAll()));
    }
    {
        SCOPED_TRACE("LibreOffice Writer");
        ReviewState state;
        typicalUnhyphenated(state, page);
        const QString pipe = OfficeSandbox::freshPipeName();
        exportReview(state, page, office(pipe));
        ASSERT_TRUE(dialogs.messages.isEmpty());
        expectLayout(fromLibreOffice(DocumentProbe(pipe)));
    }
}

} // namespace
