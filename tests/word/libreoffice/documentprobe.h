#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <map>
#include <memory>
#include <ostream>

namespace zenir::lotest {

struct TextRun
{
    QString text;
    bool bold = false;
    bool operator==(const TextRun &) const = default;
};

// For readable test failures.
inline void PrintTo(const TextRun &run, std::ostream *os)
{
    *os << (run.bold ? "bold \"" : "\"") << run.text.toStdString() << '"';
}

struct Paragraph
{
    QString text;       // line breaks as "\n"
    int adjust = -1;    // the office's own code: 0 left, 1 right, 2 block, 3 centre
    int leftMargin = 0; // 1/100 mm
    int rightMargin = 0;
    int firstIndent = 0;
    int spacingMode = -1; // 0: proportional
    int spacingHeight = 0;
    bool hyphenation = false;
    QString locale; // "ru-RU"
    QString fontName;
    double fontHeight = 0; // points
    QList<TextRun> runs;   // neighbouring portions of the same weight joined
};

// The page of the document's first paragraph, in 1/100 mm.
struct PageFormat
{
    int width = 0, height = 0;
    int left = 0, right = 0, top = 0, bottom = 0;
};

// A connection of the test's own to the office accepting on pipeName; throws
// std::runtime_error.
com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext>
connectToOffice(const QString &pipeName);

// A second, independent connection to an office: reads back the one text document
// that the engine made, as the office holds it.
class DocumentProbe
{
public:
    // Connects to the office accepting on pipeName; throws std::runtime_error.
    explicit DocumentProbe(const QString &pipeName);
    ~DocumentProbe();

    int documentCount() const;
    // Opens a document of the probe's own in the office, as a user would.
    void openOtherDocument() const;
    QList<Paragraph> paragraphs() const;
    int defaultStyleLineSpacing() const; // percent, of paragraph style "Standard"
    PageFormat page() const;
    // Types text at the end of the document, as the user would there.
    void typeAtEnd(const QString &text) const;
    // Closes the document's window as the user does when answering "Don't Save".
    void closeDocumentWindow() const;
    // Asks the document's window to close as its close box does, and answers at once: the
    // office then asks its own question about a changed document (it needs a display).
    void askToCloseDocumentWindow() const;
    // Whether the office shows a question (an alert box) within ms.
    bool questionShown(int ms) const;
    // Presses the first button of the question shown whose name is one of names (the office
    // speaks the language of its environment); false when there is none.
    bool answerQuestion(const QStringList &names) const;
    bool frameVisible() const;
    bool fullScreen() const;
    // The paragraph where the view cursor stands, from the cursor on; false when the
    // cursor is not at a paragraph's start.
    bool viewCursorAtParagraphStart(QString *paragraphText) const;
    // Whether the office's hyphenator splits a Russian word.
    bool hyphenatesRussian() const;
    // The document's default language ("ru-RU"), as new text and its PDF take it.
    QString defaultLanguage() const;
    // What decides where the office breaks lines and pages, besides the text, the page and
    // the paragraphs' own formats: kerning, widows, orphans, hyphenation, by property name.
    std::map<std::string, int> lineBreaking() const;
    // Stores the document as PDF and closes it.
    void storePdf(const QString &pdf) const;
    // Opens a file in the office (hidden), stores it as PDF and closes it; answers what
    // decides its line breaks.
    std::map<std::string, int> convertToPdf(const QString &file, const QString &pdf) const;
    // Opens a file in the office (hidden), stores it as target through the export filter
    // named (with its options, as soffice --convert-to takes them) and closes it.
    void convert(const QString &file, const QString &target, const QString &filter,
                 const QString &filterOptions = {}) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zenir::lotest
