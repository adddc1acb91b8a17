#include "docxreader.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <zip.h>

namespace zenir::test {

QMap<QString, QByteArray> unzip(const QByteArray &archive)
{
    QMap<QString, QByteArray> out;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *src = zip_source_buffer_create(archive.constData(), archive.size(), 0, &error);
    zip_t *za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!za) {
        if (src)
            zip_source_free(src);
        zip_error_fini(&error);
        return out;
    }
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0)
            continue;
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = f ? zip_fread(f, data.data(), st.size) : -1;
        if (f)
            zip_fclose(f);
        if (got == zip_int64_t(st.size))
            out.insert(QString::fromUtf8(st.name), data);
    }
    zip_close(za);
    return out;
}

QString XmlParagraph::text() const
{
    QString t;
    for (const XmlRun &r : runs)
        t += r.text;
    return t;
}

QList<XmlParagraph> readParagraphs(const QByteArray &documentXml)
{
    QList<XmlParagraph> out;
    QXmlStreamReader xml(documentXml);
    const auto attr = [&](const char *name) {
        return xml.attributes().value(QStringLiteral("w:") + QLatin1String(name)).toString();
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.qualifiedName();
        if (name == u"w:p") {
            out.append(XmlParagraph());
        } else if (out.isEmpty()) {
            continue;
        } else if (name == u"w:jc") {
            out.back().jc = attr("val");
        } else if (name == u"w:ind") {
            out.back().left = attr("left");
            out.back().right = attr("right");
            out.back().firstLine = attr("firstLine");
            out.back().hanging = attr("hanging");
        } else if (name == u"w:spacing") {
            out.back().line = attr("line");
            out.back().lineRule = attr("lineRule");
        } else if (name == u"w:r") {
            out.back().runs.append(XmlRun());
        } else if (name == u"w:b" && !out.back().runs.isEmpty()) {
            out.back().runs.back().bold = true;
        } else if (name == u"w:t") {
            out.back().runs.back().text += xml.readElementText();
        } else if (name == u"w:br") {
            out.back().runs.back().text += QLatin1Char('\n');
        } else if (name == u"w:tab") {
            out.back().runs.back().text += QLatin1Char('\t');
        } else if (name == u"w:lang") {
            out.back().languages.append(attr("val"));
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

QString firstAttribute(const QByteArray &xml, const QString &element, const QString &attribute)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.qualifiedName() == element)
            return r.attributes().value(attribute).toString();
    return {};
}

QStringList childElements(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    int depth = 0;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (++depth == 2)
                out.append(r.qualifiedName().toString());
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

} // namespace zenir::test
