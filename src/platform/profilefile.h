#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace zenir {

// The rules of INI text, apart from any file. Section and key names compare without
// regard to ASCII case; the first of repeated sections or keys counts; a line whose
// first non-blank character is ';' is a comment; blanks around names and values do not
// count, and one pair of double quotes around a whole value is removed.
namespace profile {

// The value of the key in the section; nothing when the section or key is missing.
std::optional<QByteArray> findValue(QByteArrayView content, QByteArrayView section,
                                    QByteArrayView key);

// The content with the key's value replaced, or the key (and its section) added.
// Every other line stays as it was, byte for byte, line ends included.
QByteArray withValue(QByteArrayView content, QByteArrayView section, QByteArrayView key,
                     QByteArrayView value);

// A number as the settings file stores it: leading spaces, then an optional sign and
// decimal digits within the signed 32-bit range, or "$", "x", "X", "0x", "0X" and
// hexadecimal digits that fit in 32 bits (two's complement). Anything else: nothing.
std::optional<qint32> parseInteger(QByteArrayView text);

} // namespace profile

// An INI file of code-page text, read and written one key at a time. Creating the
// object only remembers the path; every call looks at the file as it is at that moment.
// A file that is missing or cannot be read reads as a file without keys. A write
// replaces the whole file at once and keeps its permissions; it fails with
// "Unable to write to <path>" when the file or its folder cannot be written, and a file
// without any write permission bit counts as read-only for every user, root included.
class ProfileFile
{
public:
    explicit ProfileFile(const QString &path) : m_path(path) {}

    const QString &path() const { return m_path; }

    // The value without surrounding blanks; a present key with an empty value gives the
    // empty text. A missing key gives the default less its trailing blanks.
    QByteArray readText(QByteArrayView section, QByteArrayView key,
                        QByteArrayView defaultValue) const;
    // parseInteger() of the text; the default when the key is missing or the text is no number.
    qint32 readInteger(QByteArrayView section, QByteArrayView key, qint32 defaultValue) const;
    // Any non-zero number is true.
    bool readBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const;

    void writeText(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    void writeInteger(QByteArrayView section, QByteArrayView key, qint32 value);
    void writeBool(QByteArrayView section, QByteArrayView key, bool value);

private:
    QByteArray content() const;

    QString m_path;
};

} // namespace zenir
