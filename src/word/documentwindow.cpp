#include "word/documentwindow.h"

#include "app/guard.h"
#include "platform/dialogs.h"
#include "platform/error.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zenir {
namespace {

const int sheetWidth = qRound(mmToPixels(PageSetup::widthMm));
const int sheetHeight = qRound(mmToPixels(PageSetup::heightMm));
constexpr int sheetGap = 24; // grey around the sheet

bool printDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

std::function<bool(QPrinter &, QWidget *)> &printSetup()
{
    static std::function<bool(QPrinter &, QWidget *)> setup = printDialog;
    return setup;
}

QString editorName()
{
    return QStringLiteral("Редактор ZENIR");
}

} // namespace

DocumentWindow::DocumentWindow(BuiltinWordBasic &engine) : m_engine(engine)
{
    setObjectName(QStringLiteral("DocumentWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false); // the engine owns its window
    resize(sheetWidth + 2 * sheetGap + 40, 720);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidgetResizable(false);
    auto *desk = new QWidget;
    desk->setBackgroundRole(QPalette::Dark);
    auto *layout = new QVBoxLayout(desk);
    layout->setContentsMargins(sheetGap, sheetGap, sheetGap, sheetGap);

    m_text = new QTextEdit;
    m_text->setObjectName(QStringLiteral("Sheet"));
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_text->setLineWrapColumnOrWidth(sheetWidth);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette sheet = m_text->palette();
    sheet.setColor(QPalette::Base, Qt::white);
    sheet.setColor(QPalette::Text, Qt::black);
    m_text->setPalette(sheet);
    m_text->setFixedSize(sheetWidth, sheetHeight);
    layout->addWidget(m_text);
    m_scroll->setWidget(desk);
    setCentralWidget(m_scroll);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&Файл"));
    auto add = [this](QMenu *menu, const QString &caption, const QKeySequence &keys,
                      std::function<void()> run) {
        QAction *a = menu->addAction(caption);
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, [run] { guarded(run); });
        return a;
    };
    add(file, QStringLiteral("&Сохранить"), QKeySequence::Save, [this] { save(); });
    add(file, QStringLiteral("Сохранить &как..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        [this] { saveAs(); });
    add(file, QStringLiteral("Сохранить в &PDF..."), {}, [this] { saveAsPdf(); });
    file->addSeparator();
    add(file, QStringLiteral("&Печать..."), QKeySequence::Print, [this] { print(); });
    file->addSeparator();
    add(file, QStringLiteral("&Закрыть"), QKeySequence(Qt::CTRL | Qt::Key_W),
        [this] { QWidget::close(); });
    QMenu *view = menuBar()->addMenu(QStringLiteral("&Вид"));
    add(view, QStringLiteral("Во весь &экран"), QKeySequence(Qt::Key_F11),
        [this] { toggleFullScreen(); });

    updateTitle();
}

DocumentWindow::~DocumentWindow() = default;

void DocumentWindow::install()
{
    setDocumentViewFactory(
        [](BuiltinWordBasic &engine) { return std::make_unique<DocumentWindow>(engine); });
}

void DocumentWindow::setPrintSetup(std::function<bool(QPrinter &, QWidget *)> setup)
{
    printSetup() = setup ? std::move(setup) : printDialog;
}

void DocumentWindow::setShown(bool shown)
{
    if (!shown) {
        hide();
        return;
    }
    show();
    refresh();
    raise();
    activateWindow();
}

void DocumentWindow::toggleFullScreen()
{
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void DocumentWindow::documentChanged()
{
    updateTitle();
    // The commands come in bursts; the sheet is rebuilt once when the burst is over.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshQueued = false;
            if (isVisible()) // a hidden sheet catches up when it is shown
                refresh();
        },
        Qt::QueuedConnection);
}

void DocumentWindow::refresh()
{
    m_refreshQueued = false;
    updateTitle();
    const WordDocument *document = m_engine.document();
    if (!document)
        return;
    // The editor deletes its own first document; the later ones are ours.
    QTextDocument *old = m_text->document();
    if (old && old->parent() != m_text)
        old = nullptr;
    QTextDocument *shown = toTextDocument(*document).release();
    shown->setParent(m_text);
    m_text->setDocument(shown);
    delete old;
    m_text->setFixedHeight(qMax(sheetHeight, qCeil(shown->size().height())));

    const TextPosition point = document->insertionPoint();
    QTextCursor cursor(shown->findBlockByNumber(int(point.paragraph)));
    cursor.setPosition(cursor.position() + int(point.offset));
    m_text->setTextCursor(cursor);
    m_text->setFocus();
    m_scroll->widget()->adjustSize();
    const QPoint at = m_text->viewport()->mapTo(m_scroll->widget(), m_text->cursorRect().center());
    m_scroll->ensureVisible(at.x(), at.y(), 50, 120);
}

bool DocumentWindow::close(bool asking)
{
    m_closingWithoutAsking = !asking;
    const bool closed = QWidget::close();
    m_closingWithoutAsking = false;
    return closed;
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    bool close = true;
    if (!m_closingWithoutAsking && m_engine.isModified()) {
        close = false;
        guarded([&] {
            switch (dialogs().message(MessageKind::Confirmation,
                                      QStringLiteral("Сохранить изменения в документе \"%1\"?")
                                          .arg(m_engine.documentName()),
                                      editorName())) {
            case MessageAnswer::Yes:
                close = save();
                break;
            case MessageAnswer::No:
                close = true;
                break;
            default:
                break; // the question was dismissed: keep working
            }
        });
    }
    if (close) {
        m_open = false;
        event->accept();
    } else {
        event->ignore();
    }
}

bool DocumentWindow::save()
{
    if (m_engine.filePath().isEmpty())
        return saveAs();
    m_engine.saveDocx(m_engine.filePath());
    return true;
}

// Asks where to save the document as the given type; a name typed without an extension
// gets it. Nothing after a cancel.
std::optional<QString> DocumentWindow::chooseFile(const QString &title, const QString &filter,
                                                  const QString &extension) const
{
    const QString current = m_engine.filePath();
    const QString folder = current.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : QFileInfo(current).absolutePath();
    const auto path = dialogs().saveFile(
        {title,
         QFileInfo(m_engine.documentName()).completeBaseName() + QLatin1Char('.') + extension,
         filter, extension, folder});
    if (!path || !QFileInfo(*path).suffix().isEmpty())
        return path;
    return *path + QLatin1Char('.') + extension;
}

bool DocumentWindow::saveAs()
{
    const auto file = chooseFile(QStringLiteral("Сохранить документ"),
                                 QStringLiteral("Документ Word|*.docx"), QStringLiteral("docx"));
    if (!file)
        return false;
    m_engine.saveDocx(*file);
    return true;
}

void DocumentWindow::saveAsPdf()
{
    const auto file = chooseFile(QStringLiteral("Сохранить в PDF"),
                                 QStringLiteral("Документ PDF|*.pdf"), QStringLiteral("pdf"));
    if (file)
        m_engine.savePdf(*file);
}

void DocumentWindow::print()
{
    const WordDocument *document = m_engine.document();
    if (!document)
        throw Error(QStringLiteral("Нет документа для печати"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    printer.setDocName(m_engine.documentName());
    if (!printSetup()(printer, this))
        return;
    toTextDocument(*document)->print(&printer);
    if (printer.printerState() == QPrinter::Error)
        throw Error(QStringLiteral("Не удалось напечатать документ"));
}

void DocumentWindow::updateTitle()
{
    // "[*]" shows the unsaved state. The editor's name comes first: a title that begins with
    // Word's name, say from a file named so, would have the exit sequence end this process.
    setWindowTitle(m_engine.document()
                       ? QStringLiteral("%1 - %2[*]").arg(editorName(), m_engine.documentName())
                       : editorName());
    setWindowModified(m_engine.isModified());
}

} // namespace zenir
