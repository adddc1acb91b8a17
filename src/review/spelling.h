#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPlainTextEdit;
class QPoint;

class QThread;

namespace zenir {

class Speller;
class SpellHighlighter;

// The spelling of the page's memos: the speller, loaded off the user-interface thread so the
// window opens at once, one highlighter for each memo, and the spelling items of a memo's
// pop-up menu.
class Spelling : public QObject
{
    Q_OBJECT
public:
    explicit Spelling(QObject *parent = nullptr);
    ~Spelling() override;

    void attach(QPlainTextEdit *memo);

    // Loads the dictionaries of the folder and the personal dictionary at personalPath(), in
    // the background, when checking is on; otherwise when it is switched on. loaded()
    // follows each load, and start() itself when nothing is to be loaded. personalPath() is
    // asked again at each load and save, as the start folder may have moved; it throws Error
    // when the file's folder is gone.
    void start(const QString &folder, std::function<QString()> personalPath);
    // Whether no dictionaries are being loaded.
    bool isLoaded() const { return m_started && !m_loader; }
    // Whether words can be checked: until loading ends, whether the dictionary files exist.
    bool isAvailable() const { return m_reason.isEmpty(); }
    // Why nothing can be checked, in Russian.
    const QString &unavailableReason() const { return m_reason; }
    Speller *speller() const { return m_speller.get(); }

    // The check mark of the settings menu: underline or not. Off, the dictionaries are
    // freed; on again, they are loaded anew.
    void setChecking(bool on);

    // For a right click at pos of the memo's viewport on a misspelled word: its corrections
    // and "Добавить в словарь" go above the menu's own items, a separator between. Answers
    // what was put in, for removeMenuItems() once the menu has closed.
    QList<QAction *> addMenuItems(QMenu *menu, QPlainTextEdit *memo, const QPoint &pos);
    static void removeMenuItems(QMenu *menu, const QList<QAction *> &items);

    // The personal dictionary: the word is right from now on and the file is written anew.
    // A word that cannot be written stays right for this run and waits: the Error thrown
    // says so, and the next write of the file, or the one at the end, takes it.
    void addWord(const QString &word);
    // The words added but not yet written to the personal dictionary.
    const QStringList &unwrittenWords() const { return m_unwritten; }
    // At the end of the work: writes the words that wait. False when some stay unwritten.
    bool writeAtEnd();
    // For the close question: the words that stay unwritten in file and will be lost.
    static QString unwrittenNote(const QStringList &words, const QString &file);

Q_SIGNALS:
    void loaded();

private:
    void load();
    void takeSpeller(std::shared_ptr<Speller> speller);
    void writePersonal();

    QList<SpellHighlighter *> m_highlighters;
    std::shared_ptr<Speller> m_speller;
    QString m_reason;
    QString m_folder;
    std::function<QString()> m_personalPath;
    QStringList m_unwritten;
    QThread *m_loader = nullptr; // while the dictionaries load
    bool m_checking = true;
    bool m_started = false;
};

} // namespace zenir
