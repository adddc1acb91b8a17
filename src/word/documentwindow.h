#pragma once

#include "word/builtinwordbasic.h"

#include <QMainWindow>
#include <functional>
#include <optional>

class QPrinter;
class QScrollArea;

namespace zenir {

class PageView;
struct ReviewState;

// The built-in engine's window: the document on A4 sheets, page by page as it prints, with
// saving as .docx or .pdf, printing, full screen and closing as a word processor does them.
// The text is shown, not edited here; the insertion point stands where the commands left it.
class DocumentWindow : public QMainWindow, public DocumentView
{
    Q_OBJECT
public:
    DocumentWindow(BuiltinWordBasic &engine, ReviewState &review);
    ~DocumentWindow() override;

    // The windows the program gives its built-in engines for the review.
    static DocumentViewFactory viewFactory(ReviewState &review);
    // Where the next save dialog starts: the review's start folder where it is now (as the
    // section dialogs take it), until the user saves a document of the editor somewhere.
    QString saveFolder() const;
    // What sets the printer up before this window prints, answering whether to print: the
    // print dialog unless replaced here.
    void setPrintSetup(std::function<bool(QPrinter &, QWidget *)> setup)
    {
        m_printSetup = std::move(setup);
    }
    // Whether the system has a printer to print on: asked of Qt unless replaced here.
    void setPrintersCheck(std::function<bool()> check) { m_printersCheck = std::move(check); }

    // DocumentView
    void setShown(bool shown) override;
    void toggleFullScreen() override;
    void documentChanged() override;
    bool close(bool asking) override;
    bool isOpen() const override { return m_open; }

    // Brings the view up to date with the engine at once.
    void refresh();
    PageView *pageView() const { return m_pages; }

    // The menu commands. Save answers whether the document was saved.
    bool save();
    bool saveAs();
    void saveAsPdf();
    void print();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::optional<QString> chooseFile(const QString &title, const QString &filter,
                                      const QString &extension) const;
    void updateTitle();

    BuiltinWordBasic &m_engine;
    ReviewState &m_review;
    QScrollArea *m_scroll = nullptr;
    PageView *m_pages = nullptr;
    bool m_open = true;
    bool m_refreshQueued = false;
    bool m_closingWithoutAsking = false;
    std::function<bool(QPrinter &, QWidget *)> m_printSetup;
    std::function<bool()> m_printersCheck;
};

} // namespace zenir
