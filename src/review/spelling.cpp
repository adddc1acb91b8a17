#include "review/spelling.h"

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/guard.h"
#include "platform/startfolder.h"
#include "review/memo.h"
#include "spell/speller.h"
#include "spell/spellhighlighter.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QThread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zenir {
namespace {

// Hands the memory of freed dictionaries back to the system: their many small blocks would
// otherwise stay with the process.
void releaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

Spelling::Spelling(QObject *parent) : QObject(parent) {}

Spelling::~Spelling()
{
    // The loader uses nothing of ours, but must not outlive the program's end.
    if (m_loader) {
        m_loader->wait();
        // The finished handler belongs to this object and will not run once it is destroyed, so
        // the thread is deleted here.
        delete m_loader;
    }
}

void Spelling::attach(QPlainTextEdit *memo)
{
    // addMenuItems() finds the highlighter again as a child of the document. A memo attached
    // before loading ends gets a null speller now and the real one from takeSpeller().
    auto *highlighter = new SpellHighlighter(memo->document());
    highlighter->setContinuation(&Memo::continuesPrevious);
    highlighter->setChecking(m_checking);
    highlighter->setSpeller(m_speller.get());
    m_highlighters.append(highlighter);
}

void Spelling::start(const QString &folder, std::function<QString()> personalPath)
{
    m_folder = folder;
    m_personalPath = std::move(personalPath);
    m_reason = Speller::missingReason(folder);
    m_started = true;
    if (m_checking && m_reason.isEmpty())
        load();
    else
        Q_EMIT loaded();
}

void Spelling::load()
{
    // The personal words are read where the start folder is now. One that is gone is said to
    // be, holds no words to read and takes none: the dictionaries still serve.
    QString personalPath;
    guarded([&] { personalPath = m_personalPath(); });
    // Hunspell reads its dictionaries for a few tenths of a second; the window does not wait.
    auto result = std::make_shared<std::shared_ptr<Speller>>();
    m_loader = QThread::create([folder = m_folder, personalPath, result] {
        auto speller = std::make_shared<Speller>(folder);
        if (speller->isAvailable())
            speller->loadPersonal(personalPath);
        *result = std::move(speller);
    });
    connect(m_loader, &QThread::finished, this, [this, result] {
        m_loader->deleteLater();
        m_loader = nullptr;
        takeSpeller(*result);
    });
    m_loader->start(QThread::LowPriority);
}

void Spelling::takeSpeller(std::shared_ptr<Speller> speller)
{
    if (!m_checking) {
        // Switched off while loading: the dictionaries are not kept.
        speller.reset();
        releaseFreedMemory();
    } else if (speller->isAvailable()) {
        m_speller = std::move(speller);
        for (const QString &word : std::as_const(m_unwritten))
            m_speller->add(word); // not in the file the speller read
        for (SpellHighlighter *h : std::as_const(m_highlighters))
            h->setSpeller(m_speller.get());
    } else {
        m_reason = speller->unavailableReason();
    }
    Q_EMIT loaded();
    if (m_speller && !m_speller->personalError().isEmpty())
        guarded([this] { throw Error(m_speller->personalError()); });
}

void Spelling::setChecking(bool on)
{
    m_checking = on;
    for (SpellHighlighter *h : std::as_const(m_highlighters))
        h->setChecking(on);
    // Before start() there is no folder to load from. During a load the new m_checking is enough,
    // as takeSpeller() reads it at the end; switching off and on again starts no second load.
    if (!m_started || m_loader)
        return;
    // A recorded reason stops further attempts until start() is called again.
    if (on && !m_speller && m_reason.isEmpty()) {
        load();
    } else if (!on && m_speller) {
        // Tens of megabytes that unchecked text does not need.
        for (SpellHighlighter *h : std::as_const(m_highlighters))
            h->setSpeller(nullptr);
        m_speller.reset();
        releaseFreedMemory();
    }
}

// The position is in the memo's viewport coordinates. Give the returned list to removeMenuItems()
// before the menu is used again, or the items pile up.
QList<QAction *> Spelling::addMenuItems(QMenu *menu, QPlainTextEdit *memo, const QPoint &pos)
{
    QList<QAction *> items;
    auto *highlighter = memo->document()->findChild<SpellHighlighter *>();
    if (!highlighter || !highlighter->isActive())
        return items;
    const QTextCursor word = highlighter->misspelledWordAt(memo->cursorForPosition(pos).position());
    if (word.isNull())
        return items;

    // Null for an empty menu, in which case insertActions() appends.
    QAction *first = menu->actions().value(0);
    const QString misspelled = word.selectedText();
    QPointer<QPlainTextEdit> target(memo);
    for (const QString &suggestion : m_speller->suggest(misspelled)) {
        // The memo holds what the code page holds, corrections included.
        const QString replacement = cp::representable(suggestion);
        auto *action = new QAction(replacement, menu);
        action->setObjectName(QStringLiteral("Spell_Suggestion"));
        connect(action, &QAction::triggered, this, [target, word, replacement] {
            if (!target)
                return;
            // The copy is needed because a captured cursor is const inside the lambda.
            QTextCursor cursor = word; // one undo step: the word out, the correction in
            cursor.beginEditBlock();
            cursor.insertText(replacement);
            cursor.endEditBlock();
            target->setTextCursor(cursor);
        });
        items.append(action);
    }
    auto *add = new QAction(QStringLiteral("Добавить в словарь"), menu);
    add->setObjectName(QStringLiteral("Spell_Add"));
    connect(add, &QAction::triggered, this,
            [this, misspelled] { guarded([&] { addWord(misspelled); }); });
    items.append(add);
    auto *separator = new QAction(menu);
    separator->setSeparator(true);
    items.append(separator);
    menu->insertActions(first, items);
    return items;
}

void Spelling::removeMenuItems(QMenu *menu, const QList<QAction *> &items)
{
    for (QAction *a : items) {
        menu->removeAction(a);
        // Deletion waits for the event loop, since an action may still be in the middle of its
        // triggered signal.
        a->deleteLater();
    }
}

namespace {

QString quoted(const QStringList &words)
{
    QStringList out;
    for (const QString &word : words)
        out.append(u'«' + word + u'»');
    return out.join(QStringLiteral(", "));
}

} // namespace

void Spelling::addWord(const QString &word)
{
    if (!m_speller)
        return;
    m_speller->add(word);
    for (SpellHighlighter *h : std::as_const(m_highlighters))
        h->recheck();
    if (!m_unwritten.contains(word))
        m_unwritten.append(word);
    try {
        writePersonal();
    } catch (const Error &e) {
        const bool one = m_unwritten.size() == 1;
        throw Error(e.text() + u'\n' +
                    (one ? QStringLiteral("Слово %1 остаётся в словаре до конца работы и будет "
                                          "записано при следующем добавлении слова или при "
                                          "выходе из программы.")
                         : QStringLiteral("Слова %1 остаются в словаре до конца работы и будут "
                                          "записаны при следующем добавлении слова или при "
                                          "выходе из программы."))
                        .arg(quoted(m_unwritten)));
    }
}

void Spelling::writePersonal()
{
    const QString path = m_personalPath();
    if (m_speller) {
        m_speller->savePersonal(path);
    } else {
        // Checking is off, and the speller with its words freed: the file's words and the
        // waiting ones, by a speller without dictionaries.
        Speller words{QString()};
        words.loadPersonal(path);
        for (const QString &word : std::as_const(m_unwritten))
            words.add(word);
        words.savePersonal(path);
    }
    m_unwritten.clear();
}

bool Spelling::writeAtEnd()
{
    if (m_unwritten.isEmpty())
        return true;
    // The close question tells what stays unwritten; a box of its own would only come first.
    try {
        writePersonal();
    } catch (const Error &) {
        return false;
    }
    return true;
}

QString Spelling::unwrittenNote(const QStringList &words, const QString &file)
{
    return (words.size() == 1
                ? QStringLiteral("Слово %1 не записано в личный словарь %2 и пропадёт, если "
                                 "закончить работу.")
                : QStringLiteral("Слова %1 не записаны в личный словарь %2 и пропадут, если "
                                 "закончить работу."))
        .arg(quoted(words), shownPath(file));
}

} // namespace zenir
