#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

namespace zenir {

// Where the Hunspell dictionaries are looked for when no folder is named: Debian's
// /usr/share/hunspell, on Windows the folder "dictionaries" beside the executable, unless
// setDictionaryFolder() chose another (tests choose a missing one; an empty folder turns
// spelling off).
QString dictionaryFolder();
void setDictionaryFolder(const QString &folder);

// A word of a text, as the spelling checks it: where it starts and how long it is.
struct WordSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const WordSpan &) const = default;
};

// The words of a text worth checking: runs of letters, joined across an apostrophe or a
// hyphen between letters ("какой-то", "don't"). Left out: single letters, words with digits
// ("x86") and words in capitals (abbreviations such as "ЭВМ", and the macros "#FIR#").
QList<WordSpan> checkedWords(QStringView text);

// Spelling by Hunspell with the Russian and the English dictionary: a word is right when
// either accepts it, or when it is in the user's personal dictionary. A word of Latin and
// Cyrillic parts joined by hyphens ("SQL-запросов") is right when each part is, a part in
// capitals being an abbreviation. Answers are kept, so a word is looked up in the
// dictionaries once until the personal dictionary grows.
class Speller
{
public:
    // Loads ru_RU and en_US (.aff and .dic) from the folder. Without the Russian dictionary
    // or without Hunspell in the build nothing is checked; the English one is optional.
    explicit Speller(const QString &folder = dictionaryFolder());
    ~Speller();
    Speller(const Speller &) = delete;
    Speller &operator=(const Speller &) = delete;

    bool isAvailable() const { return !m_dictionaries.empty(); }
    // Why nothing is checked, in Russian; empty when the speller is available.
    const QString &unavailableReason() const { return m_reason; }
    // The reason a speller on the folder would give, from the files alone (no loading).
    static QString missingReason(const QString &folder);

    // True for a right word, and for any word when nothing is checked.
    bool check(QStringView word);
    // Up to max corrections, the dictionary of the word's own alphabet first. In a word of
    // Latin and Cyrillic parts joined by hyphens only the first wrong part is corrected.
    QStringList suggest(QStringView word, int max = 5);

    // The user's own words: right from now on, in every form Hunspell derives from them
    // (in capitals; one capitalized only at its start is right in lower case too).
    void add(const QString &word);

    // The personal dictionary file: Windows-1251 text, one word a line. A missing file is an
    // empty dictionary; reading adds its words to those the speller has. False, with
    // personalError() telling why, when the file exists but cannot be read.
    bool loadPersonal(const QString &path);
    // Writes every personal word, each followed by CR LF, replacing the file whole. Throws
    // Error when the file cannot be written.
    void savePersonal(const QString &path) const;

    // Forgets the kept answers, so that the next checks ask the dictionaries again.
    void forgetAnswers() { m_cache.clear(); }

    // When the personal dictionary file exists but could not be read: why, in Russian. A
    // save would then lose its words, so savePersonal() refuses.
    const QString &personalError() const { return m_personalError; }

private:
    struct Dictionary;
    QStringList suggestWord(QStringView word, int max) const;
    void addToDictionaries(const QString &word);

    std::vector<std::unique_ptr<Dictionary>> m_dictionaries;
    QString m_reason;
    QStringList m_personal;
    QSet<QString> m_personalSet;
    QString m_personalError;
    QHash<QString, bool> m_cache;
};

} // namespace zenir
