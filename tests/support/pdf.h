#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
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

// The text a PDF of QPdfWriter's make draws, run by run: each run is the glyphs drawn in one
// font one after another, named by the font's PostScript name without its subset tag
// ("LiberationSerif-Bold"), its characters read through the font's ToUnicode map.
struct PdfTextRun
{
    QString font;
    QString text;
};

namespace pdfdetail {

// The objects of a PDF by number: what stands between "N 0 obj" and "endobj".
inline QMap<int, QByteArray> objects(const QByteArray &pdf)
{
    QMap<int, QByteArray> out;
    static const QRegularExpression head(QStringLiteral("(?:^|\\n)(\\d+) 0 obj\\b"));
    const QString latin = QString::fromLatin1(pdf);
    for (auto it = head.globalMatch(latin); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endobj", start);
        if (end > start)
            out.insert(m.captured(1).toInt(), pdf.mid(start, end - start));
    }
    return out;
}

// An object's stream, inflated when it is compressed.
inline QByteArray streamOf(const QByteArray &object)
{
    qsizetype start = object.indexOf("stream");
    const qsizetype end = object.lastIndexOf("endstream");
    if (start < 0 || end < start)
        return {};
    start += 6;
    if (object.at(start) == '\r')
        ++start;
    if (object.at(start) == '\n')
        ++start;
    const QByteArray data = object.mid(start, end - start);
    if (!object.left(start).contains("/FlateDecode"))
        return data;
    // qUncompress wants the expected size in front; it grows its buffer as needed.
    QByteArray sized(4, '\0');
    sized[0] = 0x00, sized[1] = 0x10; // 1 MiB to start with
    return qUncompress(sized + data);
}

inline int reference(const QByteArray &object, const char *key)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("/%1\\s+(\\d+) 0 R").arg(QLatin1String(key)))
            .match(QString::fromLatin1(object));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

inline QString hexText(const QString &hex)
{
    QString out;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        out.append(QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16))));
    return out;
}

// A ToUnicode map: glyph code to characters (bfchar and both kinds of bfrange).
inline QHash<uint, QString> toUnicode(const QByteArray &cmap)
{
    QHash<uint, QString> map;
    const QString text = QString::fromLatin1(cmap);
    static const QRegularExpression section(
        QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression hexes(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    for (auto s = section.globalMatch(text); s.hasNext();) {
        const QRegularExpressionMatch m = s.next();
        QStringList tokens;
        for (auto h = hexes.globalMatch(m.captured(2)); h.hasNext();) {
            const QRegularExpressionMatch t = h.next();
            tokens.append(t.captured(0).startsWith(QLatin1Char('<')) ? t.captured(1)
                                                                       : t.captured(0));
        }
        if (m.captured(1) == QLatin1String("bfchar")) {
            for (qsizetype i = 0; i + 1 < tokens.size(); i += 2)
                map.insert(tokens[i].toUInt(nullptr, 16), hexText(tokens[i + 1]));
            continue;
        }
        for (qsizetype i = 0; i + 2 < tokens.size();) {
            const uint first = tokens[i].toUInt(nullptr, 16), last = tokens[i + 1].toUInt(nullptr, 16);
            if (tokens[i + 2] == QLatin1String("[")) {
                i += 3;
                for (uint code = first; code <= last && i < tokens.size(); ++code, ++i)
                    map.insert(code, hexText(tokens[i]));
                ++i; // "]"
            } else {
                const QString start = hexText(tokens[i + 2]);
                for (uint code = first; code <= last; ++code)
                    map.insert(code, QString(start.chopped(1)) +
                                         QChar(char16_t(start.back().unicode() + code - first)));
                i += 3;
            }
        }
    }
    return map;
}

} // namespace pdfdetail

inline QList<PdfTextRun> pdfTextRuns(const QByteArray &pdf)
{
    using namespace pdfdetail;
    const QMap<int, QByteArray> all = objects(pdf);
    QList<PdfTextRun> runs;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    static const QRegularExpression ops(
        QStringLiteral("/F(\\d+)\\s+[-\\d.]+\\s+Tf|<([0-9A-Fa-f]+)>\\s*Tj"));
    QHash<int, QPair<QString, QHash<uint, QString>>> fonts; // by object number
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!page.match(QString::fromLatin1(it.value())).hasMatch())
            continue;
        const QByteArray content = streamOf(all.value(reference(it.value(), "Contents")));
        int font = -1;
        for (auto op = ops.globalMatch(QString::fromLatin1(content)); op.hasNext();) {
            const QRegularExpressionMatch m = op.next();
            if (!m.captured(1).isEmpty()) {
                font = m.captured(1).toInt();
                continue;
            }
            if (!fonts.contains(font)) {
                const QByteArray object = all.value(font);
                const QRegularExpressionMatch name =
                    QRegularExpression(QStringLiteral("/BaseFont\\s*/(?:[A-Z]{6}\\+)?([^\\s/>]+)"))
                        .match(QString::fromLatin1(object));
                fonts.insert(font, {name.captured(1),
                                    toUnicode(streamOf(all.value(reference(object, "ToUnicode"))))});
            }
            const auto &[name, map] = fonts[font];
            if (runs.isEmpty() || runs.back().font != name)
                runs.append({name, {}});
            const QString code = m.captured(2);
            for (qsizetype i = 0; i + 4 <= code.size(); i += 4)
                runs.back().text += map.value(code.mid(i, 4).toUInt(nullptr, 16), QStringLiteral("?"));
        }
    }
    return runs;
}

} // namespace zenir
