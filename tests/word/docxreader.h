#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace zenir::test {

// The entries of a zip archive, read with libzip; empty when it cannot be opened.
QMap<QString, QByteArray> unzip(const QByteArray &archive);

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
