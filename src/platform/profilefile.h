#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace zenir {

// One value to store: code-page section, key and value.
struct ProfileEdit
{
    QByteArray section;
    QByteArray key;
    QByteArray value;
};

// Writes gathered for one replacement of the file, applied in their order, each as the
// ProfileFile write of the same name would apply it alone.
class ProfileEdits
{
public:
    void writeText(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    void writeInteger(QByteArrayView section, QByteArrayView key, qint32 value);
    void writeBool(QByteArrayView section, QByteArrayView key, bool value);

    const QList<ProfileEdit> &list() const { return m_edits; }

private:
    QList<ProfileEdit> m_edits;
};

// The rules of INI text, apart from any file, as the Windows profile functions read it.
// The file is code-page text, or Unicode when it starts with a byte-order mark (UTF-16
// little- or big-endian, UTF-8): values cross to and from the code page, and a write keeps
// the file's encoding and mark. CR LF, a lone CR and LF each end a line. Section and key
// names compare without regard to ASCII case; the first of repeated sections or keys
// counts; a line whose first non-blank character is ';' is a comment; a key line without
// '=' reads as a missing key (the caller's default) yet hides a later line of the key; a
// NUL ends a name or value; blanks (^Z among them) around names and values do not count,
// and one pair of double quotes around a whole value is removed. Invalid UTF-8 in a
// UTF-8 file reads as one "?" for each invalid sequence, cut as Windows cuts them.
namespace profile {

// How the file's text is stored.
enum class Encoding { CodePage, Utf8, Utf16Le, Utf16Be };

// The value of the key in the section; nothing when the section or key is missing or the
// key's first line has no '='.
std::optional<QByteArray> findValue(QByteArrayView content, QByteArrayView section,
                                    QByteArrayView key);

// The content with the key's value replaced, or the key (and its section) added.
// Every other line stays as it was, byte for byte, line ends included; so does the key's
// line when it already holds the value.
QByteArray withValue(QByteArrayView content, QByteArrayView section, QByteArrayView key,
                     QByteArrayView value);

// The edits in one pass over the content, linear in its size: byte for byte what
// withValue() would give applied to each edit in turn.
QByteArray withValues(QByteArrayView content, const QList<ProfileEdit> &edits);

// A number as the settings file stores it: leading spaces, then an optional sign and
// decimal digits within the signed 32-bit range, or "$", "x", "X", "0x", "0X" and
// hexadecimal digits that fit in 32 bits (two's complement). Anything else: nothing.
std::optional<qint32> parseInteger(QByteArrayView text);

} // namespace profile

// INI text decoded once for any number of reads: a file's content as it was when read,
// whatever happens to the file afterwards.
class ProfileSnapshot
{
public:
    explicit ProfileSnapshot(const QByteArray &content = {});

    // The value without surrounding blanks; a present key with an empty value ("k=") gives
    // the empty text. A missing key, or one without '=', gives the default less its
    // trailing spaces and then one pair of double quotes around it.
    QByteArray readText(QByteArrayView section, QByteArrayView key,
                        QByteArrayView defaultValue) const;
    // parseInteger() of the text; the default when the key is missing or the text is no number.
    qint32 readInteger(QByteArrayView section, QByteArrayView key, qint32 defaultValue) const;
    // Any non-zero number is true.
    bool readBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const;

private:
    profile::Encoding m_encoding = profile::Encoding::CodePage;
    QByteArray m_text; // in the one form the line rules read
};

// An INI file, read and written by the rules above. Creating the object only remembers
// the path; every call looks at the file as it is at that moment (snapshot() reads it once
// for many keys). A file that is missing, cannot be read or is larger than maxSize reads as
// a file without keys. A write replaces the whole file at once (saveWholeFile(), which
// keeps its owner, group, mode, ACL and attributes); a write that changes nothing leaves
// the file alone. It fails with "Unable to write to <path>" and the reason on a second line
// when the file or its folder cannot be written or the file is larger than maxSize; a file
// without any write permission bit counts as read-only for every user, root included.
class ProfileFile
{
public:
    // A settings file is text a person may edit; a larger one is neither read nor written.
    static constexpr qint64 maxSize = 16 * 1024 * 1024;

    explicit ProfileFile(const QString &path) : m_path(path) {}

    const QString &path() const { return m_path; }
    // A file there larger than maxSize.
    bool tooLarge() const;
    // Why such a file is left alone, in Russian.
    static QString tooLargeReason();

    // The file as it is now.
    ProfileSnapshot snapshot() const;
    // Each read as ProfileSnapshot's of the file as it is now.
    QByteArray readText(QByteArrayView section, QByteArrayView key,
                        QByteArrayView defaultValue) const;
    qint32 readInteger(QByteArrayView section, QByteArrayView key, qint32 defaultValue) const;
    bool readBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const;

    void writeText(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    void writeInteger(QByteArrayView section, QByteArrayView key, qint32 value);
    void writeBool(QByteArrayView section, QByteArrayView key, bool value);
    // All the edits in one replacement of the file: all of them or, on failure, none.
    void write(const ProfileEdits &edits);

private:
    QString m_path;
};

} // namespace zenir
