#include "docxreader.h"
#include "platform/error.h"
#include "word/zippackage.h"

#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace zenir;
using namespace zenir::test;

namespace {

// Bytes deflate cannot shrink, the same on every run.
QByteArray noiseBytes(qsizetype size)
{
    std::mt19937 random(20240601);
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char(random());
    return out;
}

QByteArray xmlText()
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document><w:body>";
    for (int i = 0; i < 2000; ++i)
        out += "<w:p><w:r><w:t>Работа посвящена учету овец, абзац " + QByteArray::number(i) +
               ".</w:t></w:r></w:p>";
    return out + "</w:body></w:document>";
}

} // namespace

// One archive of every kind of entry: libzip, unzip and the layout check agree that it is
// whole, and every entry comes back in order, byte for byte, with its method.
TEST(ZipPackage, EveryKindOfEntryReadsBackInOrder)
{
    const QByteArray noise = noiseBytes(3 * 1024 * 1024 + 17);
    const QByteArray xml = xmlText();
    const std::initializer_list<PackagePart> parts = {
        {"mimetype", "application/vnd.oasis.opendocument.text", false},
        {"empty, stored", QByteArray(), false},
        {"empty, deflated", QByteArray(), true},
        {"word/document.xml", xml, true},
        {"noise, deflated", noise, true},
        {"noise, stored", noise, false},
        {"Отзыв руководителя/заключение «ёЁ».xml", "<p>Оценка: отлично.</p>", true},
        {"one byte", QByteArray(1, '\0'), false},
    };
    const QByteArray archive = zipPackage(parts);
    QString error;
    const QList<ZipEntry> entries = zipEntries(archive, &error);
    EXPECT_EQ(error.toStdString(), "");
    ASSERT_EQ(entries.size(), qsizetype(parts.size()));
    qsizetype i = 0;
    for (const PackagePart &part : parts) {
        const ZipEntry &entry = entries.at(i++);
        SCOPED_TRACE(part.name);
        EXPECT_EQ(entry.name.toStdString(), part.name);
        EXPECT_EQ(entry.method, part.compressed ? 8 : 0);
        EXPECT_EQ(entry.bytes.size(), part.bytes.size());
        EXPECT_TRUE(entry.bytes == part.bytes);
        if (!part.compressed)
            EXPECT_EQ(entry.compressedSize, part.bytes.size());
    }
    // Text shrinks; noise grows only by deflate's block headers.
    EXPECT_LT(entries.at(3).compressedSize, xml.size() / 10);
    EXPECT_LT(entries.at(4).compressedSize, noise.size() + 1024);
    EXPECT_EQ(zipLayoutFaults(archive).join(QStringLiteral("; ")).toStdString(), "");
    // A stored first entry's name and bytes begin at offset 30, where ODF readers look.
    EXPECT_EQ(archive.mid(30, 8 + 39), "mimetypeapplication/vnd.oasis.opendocument.text");
    // Info-ZIP's unzip is a third reader where it is installed (not under Wine).
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        EXPECT_EQ(unzipTestFaults(archive).toStdString(), "");
}

TEST(ZipPackage, AnArchiveOfNothingIsTheEndRecordAlone)
{
    const QByteArray archive = zipPackage({});
    EXPECT_EQ(archive, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    QString error;
    EXPECT_TRUE(zipEntries(archive, &error).isEmpty());
    EXPECT_EQ(error.toStdString(), "");
}

// The checks above can fail: a damaged archive is caught by libzip and unzip, and the layout
// check finds what it looks at.
TEST(ZipPackage, DamageIsNoticed)
{
    const QByteArray archive =
        zipPackage({{"a.txt", "stored text", false}, {"b.xml", xmlText(), true}});
    ASSERT_TRUE(zipLayoutFaults(archive).isEmpty());
    // Offsets in the archive: a local header is 30 bytes, its CRC at 14 and its size at 22;
    // a central header's CRC is at 16.
    const qsizetype storedText = 30 + 5;
    const qsizetype deflatedData = archive.indexOf("b.xml") + 5;
    const qsizetype central = archive.indexOf(QByteArray("PK\x01\x02", 4));
    struct Damage
    {
        const char *what;
        std::function<void(QByteArray &)> apply;
        bool layoutStaysRight;
    };
    const Damage damages[] = {
        {"a stored byte changed", [&](QByteArray &a) { a[storedText] = 'S'; }, true},
        {"a deflated byte changed", [&](QByteArray &a) { a[deflatedData + 40] ^= 0x55; }, true},
        {"the CRC changed in both headers",
         [&](QByteArray &a) {
             a[14] ^= 1;
             a[central + 16] ^= 1;
         },
         true},
        {"a local size that is not the central one", [&](QByteArray &a) { a[22] ^= 1; }, false},
        {"cut short", [](QByteArray &a) { a.chop(1); }, false},
    };
    const bool haveUnzip = !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty();
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.what);
        QByteArray damaged = archive;
        d.apply(damaged);
        QString error;
        EXPECT_TRUE(zipEntries(damaged, &error).isEmpty());
        EXPECT_NE(error.toStdString(), "");
        EXPECT_EQ(zipLayoutFaults(damaged).isEmpty(), d.layoutStaysRight);
        if (haveUnzip)
            EXPECT_NE(unzipTestFaults(damaged).toStdString(), "");
    }
}

// Sizes, offsets and counts are 32 and 16 bits without ZIP64. What would pass them is refused
// before a byte of it is read (these buffers are never written: they cost address space only).
TEST(ZipPackage, RefusesWhatZipCannotHoldWithoutZip64)
{
    const qsizetype fourGiB = qsizetype(0xFFFFFFFF);
    const qsizetype twoGiB = qsizetype(0x80000000);
    struct Case
    {
        const char *what;
        std::function<QByteArray()> zip;
    };
    const Case cases[] = {
        {"a stored file of 4 GiB",
         [&] {
             return zipPackage({{"big", QByteArray(fourGiB, Qt::Uninitialized), false}});
         }},
        {"a deflated file of 4 GiB",
         [&] {
             return zipPackage({{"big", QByteArray(fourGiB, Qt::Uninitialized), true}});
         }},
        {"two stored files of 2 GiB",
         [&] {
             const QByteArray half(twoGiB, Qt::Uninitialized);
             return zipPackage({{"a", half, false}, {"b", half, false}});
         }},
        {"a name of more than 64 KiB",
         [] {
             const QByteArray name(0x10000, 'n');
             return zipPackage({{name.constData(), "x", false}});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.zip();
            ADD_FAILURE() << "zipped";
        } catch (const Error &e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Не удалось упаковать документ: ")))
                << e.text().toStdString();
        }
    }
}
