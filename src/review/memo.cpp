#include "review/memo.h"

#include "platform/codepage.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace zenir {
namespace {

// Lays the document out as a plain-text edit does; a long paragraph keeps its layout.
class KeepingLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override
    {
        const QTextDocument *doc = document();
        for (QTextBlock block = doc->findBlock(from);
             block.isValid() && block.position() <= from + charsAdded; block = block.next())
            if (block.length() >= Memo::keptLayoutLength)
                block.layout()->setCacheEnabled(true);
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }
};

// A piece of a long paragraph carries a number in its block format that differs from the
// number of the block before it; other blocks carry none. Qt gives a block split by a typed
// or pasted line break the format of the block it was split from, and a block merged with
// the one before it the format of that one: neither turns a line break into a cut.
constexpr int pieceProperty = QTextFormat::UserProperty;

int pieceNumber(const QTextBlock &block)
{
    return block.blockFormat().intProperty(pieceProperty);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar::LineSeparator;
}

bool isParagraphEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) ||
           c == QChar(0xfdd1);
}

// Where a paragraph longer than a piece is cut: after the last blank of the piece's second
// half, or, without one, at the piece's length.
qsizetype cutPoint(QStringView text)
{
    for (qsizetype i = Memo::pieceLength; i > Memo::pieceLength / 2; --i)
        if (isBlank(text[i - 1]))
            return i;
    return text[Memo::pieceLength - 1].isHighSurrogate() ? Memo::pieceLength - 1
                                                         : Memo::pieceLength;
}

// Whether a piece with this text may end at a cut: after a blank, or where cutPoint() found
// none.
bool endsAtCut(QStringView piece)
{
    if (piece.isEmpty())
        return false;
    if (isBlank(piece.back()))
        return true;
    if (piece.size() < Memo::pieceLength / 2 || piece.back().isHighSurrogate())
        return false;
    return std::none_of(piece.end() - Memo::pieceLength / 2, piece.end(), isBlank);
}

// Text as QTextDocument::toPlainText() gives it.
QString plain(QString text)
{
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QChar(0xfdd0) ||
            c == QChar(0xfdd1))
            c = u'\n';
        else if (c == QChar::Nbsp)
            c = u' ';
    }
    return text;
}

// The text between two positions of the document, pieces joined.
QString joinedText(const QTextDocument *doc, int from, int to)
{
    QString text;
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from && !Memo::continuesPrevious(block))
            text += QChar::ParagraphSeparator;
        const int start = std::max(from - block.position(), 0);
        const int end = std::min(to - block.position(), block.length() - 1);
        if (end > start)
            text += block.text().mid(start, end - start);
    }
    return plain(text);
}

bool isAnyOf(QKeyEvent *event, std::initializer_list<QKeySequence::StandardKey> keys)
{
    return std::any_of(keys.begin(), keys.end(), [event](auto key) { return event->matches(key); });
}

} // namespace

Memo::Memo(QWidget *parent) : QPlainTextEdit(parent)
{
    auto *doc = new QTextDocument(this);
    doc->setDocumentLayout(new KeepingLayout(doc));
    setDocument(doc);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(doc, &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        if (!m_recording)
            return;
        m_changedFrom = m_changedFrom < 0 ? from : std::min(m_changedFrom, from);
        m_changedTo = std::max(m_changedTo, from + added);
    });
}

bool Memo::continuesPrevious(const QTextBlock &block)
{
    const int number = pieceNumber(block);
    return number != 0 && block.previous().isValid() && pieceNumber(block.previous()) != number;
}

QString Memo::toPlainText() const
{
    return joinedText(document(), 0, document()->characterCount() - 1);
}

void Memo::setPlainText(const QString &text)
{
    QPlainTextEdit::setPlainText(QString());
    QTextDocument *doc = document();
    doc->setUndoRedoEnabled(false); // a loaded text is not undone, as with Qt's own loading
    QTextCursor cursor(doc);
    cursor.beginEditBlock(); // laid out once, at the end
    const QStringView all(text);
    qsizetype pending = 0; // where the text not yet inserted begins
    for (qsizetype start = 0, end = 0; start < all.size(); start = end + 1) {
        end = start;
        while (end < all.size() && !isParagraphEnd(all[end]))
            ++end;
        if (end - start <= longestPiece)
            continue;
        cursor.insertText(all.sliced(pending, start - pending).toString());
        QStringView paragraph = all.sliced(start, end - start);
        while (paragraph.size() > longestPiece) {
            const qsizetype cut = cutPoint(paragraph);
            cursor.insertText(paragraph.first(cut).toString());
            QTextBlockFormat piece;
            piece.setProperty(pieceProperty, m_nextPiece++);
            cursor.insertBlock(piece);
            paragraph = paragraph.sliced(cut);
        }
        cursor.insertText(paragraph.toString());
        if (end < all.size())
            cursor.insertBlock(QTextBlockFormat()); // the paragraphs after it are no pieces
        pending = std::min(end + 1, all.size());
    }
    cursor.insertText(all.sliced(pending).toString());
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    moveCursor(QTextCursor::Start);
}

void Memo::cut()
{
    edit([this] { QPlainTextEdit::cut(); });
}

template <typename Edit> void Memo::edit(Edit &&change)
{
    if (m_recording) { // an edit within an edit, a paste by a key
        change();
        return;
    }
    m_changedFrom = m_changedTo = -1;
    m_recording = true;
    change();
    m_recording = false;
    if (m_changedFrom >= 0)
        tidy(m_changedFrom, m_changedTo);
}

// After an edit between from and to: no block there is a piece by a number copied from the
// block before it, every cut follows a blank, no piece is empty, two short neighbours are one
// piece and a paragraph or piece longer than longestPiece is cut. The changes join the edit's
// undo step.
void Memo::tidy(int from, int to)
{
    QTextDocument *doc = document();
    to = std::min(to, doc->characterCount() - 1);
    QTextBlock first = doc->findBlock(from);
    if (first.previous().isValid())
        first = first.previous();
    QTextBlock last = doc->findBlock(to);
    if (last.next().isValid())
        last = last.next();

    QTextCursor cursor(doc);
    bool editing = false;
    const auto startEditing = [&] {
        if (!editing)
            cursor.joinPreviousEditBlock();
        editing = true;
    };

    // Numbers first, all judged before any changes.
    QList<int> plainBlocks;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (pieceNumber(b) != 0 && !continuesPrevious(b))
            plainBlocks.append(b.position());
        if (b == last)
            break;
    }
    for (const int position : std::as_const(plainBlocks)) {
        startEditing();
        cursor.setPosition(position);
        QTextBlockFormat format = cursor.blockFormat();
        format.clearProperty(pieceProperty);
        cursor.setBlockFormat(format);
    }

    QTextCursor end(doc); // moves with the changes
    end.setPosition(last.position());
    for (QTextBlock block = doc->findBlock(first.position()); block.isValid();) {
        const int position = block.position();
        if (continuesPrevious(block)) {
            const QTextBlock before = block.previous();
            if (block.length() == 1 || !endsAtCut(before.text()) ||
                before.length() + block.length() - 2 <= pieceLength) {
                startEditing();
                cursor.setPosition(position - 1);
                cursor.deleteChar();
                block = doc->findBlock(position - 1); // the joined piece, looked at again
                continue;
            }
        }
        if (block.length() - 1 > longestPiece) {
            startEditing();
            cursor.setPosition(position + int(cutPoint(block.text())));
            QTextBlockFormat piece = cursor.blockFormat();
            piece.setProperty(pieceProperty, m_nextPiece++);
            cursor.insertBlock(piece);
            block = doc->findBlock(position);
        }
        if (position >= end.position())
            break;
        block = block.next();
    }
    if (editing)
        cursor.endEditBlock();
}

void Memo::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange && !(font().styleStrategy() & QFont::PreferNoShaping)) {
        QFont unshaped = font();
        unshaped.setStyleStrategy(
            QFont::StyleStrategy(unshaped.styleStrategy() | QFont::PreferNoShaping));
        setFont(unshaped); // comes back here with the strategy set
        return;
    }
    QPlainTextEdit::changeEvent(event);
}

void Memo::keyPressEvent(QKeyEvent *event)
{
    // Alt with a letter that opens no menu would be typed by Qt; a Windows edit field types
    // nothing for it. Ctrl+Alt is AltGr on some systems and types its character.
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !event->text().isEmpty() &&
        event->text().front().isPrint()) {
        event->ignore();
        return;
    }
    const QString held = cp::representable(event->text());
    if (held == event->text()) {
        stepAcrossCut(event);
        return;
    }
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                       event->nativeVirtualKey(), event->nativeModifiers(), held,
                       event->isAutoRepeat(), quint16(event->count()));
    stepAcrossCut(&replaced);
    event->setAccepted(replaced.isAccepted());
}

// Qt's handling of a key, as if the pieces were one paragraph: the position at a cut's end
// and at the next piece's start are one place of the text.
void Memo::stepAcrossCut(QKeyEvent *event)
{
    if (isAnyOf(event, {QKeySequence::Undo, QKeySequence::Redo})) {
        QPlainTextEdit::keyPressEvent(event); // brings back a tidy state of its own
        return;
    }
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    if (!cursor.hasSelection()) {
        // Backspace and Delete take the character beyond the cut, not the cut.
        const bool back = (event->key() == Qt::Key_Backspace &&
                           !(event->modifiers() & ~Qt::ShiftModifier)) ||
                          event->matches(QKeySequence::DeleteStartOfWord);
        const bool forward = isAnyOf(event, {QKeySequence::Delete, QKeySequence::DeleteEndOfWord});
        if (back && cursor.atBlockStart() && continuesPrevious(block)) {
            cursor.movePosition(QTextCursor::PreviousCharacter);
            setTextCursor(cursor);
        } else if (forward && cursor.atBlockEnd() && continuesPrevious(block.next())) {
            cursor.movePosition(QTextCursor::NextCharacter);
            setTextCursor(cursor);
        }
    }
    const int before = textCursor().position();
    edit([&] { QPlainTextEdit::keyPressEvent(event); });

    cursor = textCursor();
    const int after = cursor.position();
    if (isAnyOf(event, {QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar,
                        QKeySequence::SelectNextChar, QKeySequence::SelectPreviousChar,
                        QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
                        QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord})) {
        // A step that only crossed a cut is taken once more.
        if (std::abs(after - before) == 1) {
            const QTextBlock later = document()->findBlock(std::max(before, after));
            if (later.position() == std::max(before, after) && continuesPrevious(later))
                QPlainTextEdit::keyPressEvent(event);
        }
    } else if (isAnyOf(event, {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine})) {
        // End stops before the blank at the cut, as before the blank of a wrapped line.
        if (cursor.atBlockEnd() && continuesPrevious(cursor.block().next()) &&
            !cursor.atBlockStart() && isBlank(cursor.block().text().back())) {
            cursor.movePosition(QTextCursor::PreviousCharacter,
                                event->matches(QKeySequence::SelectEndOfLine)
                                    ? QTextCursor::KeepAnchor
                                    : QTextCursor::MoveAnchor);
            setTextCursor(cursor);
        }
    }
}

void Memo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString held = cp::representable(event->commitString());
    if (held == event->commitString()) {
        edit([&] { QPlainTextEdit::inputMethodEvent(event); });
        return;
    }
    QInputMethodEvent replaced(event->preeditString(), event->attributes());
    replaced.setCommitString(held, event->replacementStart(), event->replacementLength());
    edit([&] { QPlainTextEdit::inputMethodEvent(&replaced); });
    event->setAccepted(replaced.isAccepted());
}

void Memo::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    const QString held = cp::representable(text);
    if (held == text) {
        edit([&] { QPlainTextEdit::insertFromMimeData(source); });
        return;
    }
    QMimeData replaced;
    replaced.setText(held);
    edit([&] { QPlainTextEdit::insertFromMimeData(&replaced); });
}

QMimeData *Memo::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const QTextDocument *doc = document();
    for (QTextBlock b = doc->findBlock(cursor.selectionStart()).next();
         b.isValid() && b.position() <= cursor.selectionEnd(); b = b.next()) {
        if (continuesPrevious(b)) {
            auto *data = new QMimeData;
            data->setText(joinedText(doc, cursor.selectionStart(), cursor.selectionEnd()));
            return data;
        }
    }
    return QPlainTextEdit::createMimeDataFromSelection();
}

} // namespace zenir
