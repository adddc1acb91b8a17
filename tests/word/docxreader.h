#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace zenir::test {

// An entry of a zip archive as libzip reads it.
struct ZipEntry
{
    QString name;
    QByteArray bytes;
    int method = -1; // ZIP_CM_STORE (0) or ZIP_CM_DEFLATE (8)
    qint64 compressedSize = -1;
};

// The entries of a zip archive in the order of its central directory, read with libzip, which
// checks the archive's consistency and each entry's CRC; empty, with the reason in *error, when
// the archive or any entry cannot be read.
QList<ZipEntry> zipEntries(const QByteArray &archive, QString *error = nullptr);

// The same by name; empty when the archive cannot be read.
QMap<QString, QByteArray> unzip(const QByteArray &archive);

// How the archive departs from the layout the program writes, read from its bytes without
// libzip: local records back to back from offset 0, each followed by its data (no extra field,
// no data descriptor), then the central directory and the end record without a comment; in
// each header the UTF-8 flag, "version needed" 20 for deflate and 10 for stored, the date
// 1980-01-01 00:00, and the same fields in a local header as in its central one. Empty when
// it is that layout.
QStringList zipLayoutFaults(const QByteArray &archive);

// What Info-ZIP's "unzip -t" says of the archive when it finds it faulty; empty when it finds
// no error.
QString unzipTestFaults(const QByteArray &archive);

// What a w:p of document.xml says, as plain values ("" where an attribute is absent).
struct XmlRun
{
    bool bold = false;
    QString text; // w:br as '\n', w:tab as '\t'
    friend bool operator==(const XmlRun &, const XmlRun &) = default;
};

struct XmlParagraph
{
    QString jc, left, right, firstLine, hanging, line, lineRule;
    QList<XmlRun> runs;
    QStringList languages; // each w:lang's w:val, of the paragraph mark and of the runs
    QString text() const;
};

// The paragraphs of document.xml; fails the current test on malformed XML.
QList<XmlParagraph> readParagraphs(const QByteArray &documentXml);

// The names of the child elements of the root, in order (for schema order checks).
QStringList childElements(const QByteArray &xml);

// An attribute (qualified name, as "w:val") of the first element of that name; "" when absent.
QString firstAttribute(const QByteArray &xml, const QString &element, const QString &attribute);

} // namespace zenir::test
