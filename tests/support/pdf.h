#pragma once

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace zenir {

// The pages of a PDF: its page objects ("/Type /Page"), not the tree of "/Pages" above them.
inline int pdfPageCount(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(pdf).count(page));
}

// The pages of a PDF file; -1 when it cannot be read.
inline int pdfPageCount(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? pdfPageCount(f.readAll()) : -1;
}

} // namespace zenir
