#include "word/documentfiles.h"
#include "word/pageview.h"
#include "word/worddocument.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <gtest/gtest.h>

using namespace zenir;

namespace {

QString u(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// n short paragraphs, each one line, at one line spacing.
WordDocument shortLines(int n, LineSpacing spacing)
{
    WordDocument doc;
    doc.currentFormat().spacing = spacing;
    for (int i = 0; i < n; ++i)
        doc.insert(u(u"Строка номер ") + QString::number(i + 1) +
                       (i + 1 < n ? u(u"\r") : QString()),
                   false);
    return doc;
}

int pdfPages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(f.readAll())
                   .count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

const double pageHeight = mmToPixels(PageSetup::heightMm);       // on the screen
const double layoutPageHeight = mmToLayout(PageSetup::heightMm); // in the laid-out document

} // namespace

// One line spacing more and the same text spills onto a further page: on the screen and in
// the PDF alike.
TEST(PagedLayout, ScreenAndPdfHaveTheSamePages)
{
    QTemporaryDir dir;
    const struct
    {
        int lines;
        LineSpacing spacing;
        int pages;
    } cases[] = {
        {40, LineSpacing::Single, 1},
        {40, LineSpacing::OneAndHalf, 2},
        {40, LineSpacing::Double, 2},
        {120, LineSpacing::Single, 3},
    };
    for (const auto &c : cases) {
        const WordDocument doc = shortLines(c.lines, c.spacing);
        const std::string what =
            std::to_string(c.lines) + " lines at " + std::to_string(int(c.spacing));
        PageView view;
        view.setDocument(toTextDocument(doc));
        EXPECT_EQ(view.pageCount(), c.pages) << what;
        EXPECT_EQ(view.height(), qCeil(PageView::gap + c.pages * (pageHeight + PageView::gap)))
            << what;
        const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
        savePdf(doc, pdf);
        EXPECT_EQ(pdfPages(pdf), c.pages) << what;
    }
}

TEST(PagedLayout, SheetsAreA4WithAGapAndLinesKeepTheMargins)
{
    PageView view;
    view.setDocument(toTextDocument(shortLines(80, LineSpacing::OneAndHalf)));
    ASSERT_GE(view.pageCount(), 3);
    const QSizeF a4(mmToPixels(210), mmToPixels(297));
    for (int i = 0; i < view.pageCount(); ++i) {
        EXPECT_EQ(view.pageRect(i).size(), a4);
        EXPECT_EQ(view.pageRect(i).left(), PageView::gap);
        if (i > 0)
            EXPECT_DOUBLE_EQ(view.pageRect(i).top() - view.pageRect(i - 1).bottom(), PageView::gap);
    }

    // Every line stays inside the margins of its page; each page after the first starts
    // at the top margin. Qt places the margins on whole units of the layout (0.026 mm).
    const double unit = 0.5;
    QTextDocument *doc = view.document();
    QList<double> firstTop(view.pageCount(), -1);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QRectF box = doc->documentLayout()->blockBoundingRect(b);
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            const QTextLine line = b.layout()->lineAt(i);
            const double y = box.y() + line.y();
            const int page = int(std::floor(y / layoutPageHeight));
            const double top = y - page * layoutPageHeight;
            EXPECT_GE(top, mmToLayout(20) - unit);
            EXPECT_LE(top + line.height(), layoutPageHeight - mmToLayout(20) + unit);
            EXPECT_NEAR(box.x() + line.x(), mmToLayout(30), unit);
            EXPECT_LE(box.x() + line.x() + line.width(), mmToLayout(210 - 15) + unit);
            if (firstTop[page] < 0)
                firstTop[page] = top;
        }
    }
    for (int page = 0; page < view.pageCount(); ++page)
        EXPECT_NEAR(firstTop[page], mmToLayout(20), unit) << "page " << page;

    // Drawn: the desk shows between the sheets, the second sheet carries its text.
    const QImage image = view.grab().toImage();
    const QRectF second = view.pageRect(1);
    const int x = int(second.center().x());
    EXPECT_EQ(image.pixel(x, int(second.top()) - PageView::gap / 2),
              view.palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(image.pixel(x, int(second.top()) + 5), QColor(Qt::white).rgb());
    int ink = 0;
    for (int y = int(second.top() + mmToPixels(20)); y < int(second.top() + mmToPixels(40)); ++y)
        for (int px = int(second.left() + mmToPixels(30)); px < int(second.center().x()); ++px)
            ink += image.pixelColor(px, y).lightness() < 128;
    EXPECT_GT(ink, 20);
}

TEST(PageView, InsertionPointFollowsKeysAndMouseCopyDropsSoftHyphens)
{
    WordDocument doc;
    doc.setAutoHyphenation(true);
    doc.insert(u"Электрификация\rвсей страны", false);
    PageView view;
    view.setDocument(toTextDocument(doc));
    view.show();
    view.activateWindow();
    view.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QTextCursor cursor(view.document());
    cursor.setPosition(laidOutPosition(*view.document(), doc, {1, 4}));
    view.setTextCursor(cursor);
    EXPECT_EQ(view.textCursor().blockNumber(), 1);
    EXPECT_EQ(view.textCursor().positionInBlock(), 4);
    EXPECT_TRUE(view.pageRect(0).contains(view.cursorRect().center()));

    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.textCursor().blockNumber(), 0);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(view.textCursor().hasSelection());
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u(u"Электрификация\nвсей страны"));

    // A click at the start of the first line puts the insertion point there.
    const QRectF first = view.pageRect(0);
    QTest::mouseClick(
        &view, Qt::LeftButton, {},
        QPointF(first.left() + mmToPixels(30) + 1, first.top() + mmToPixels(20) + 8).toPoint());
    EXPECT_EQ(view.textCursor().position(), 0);
    EXPECT_FALSE(view.textCursor().hasSelection());
}
