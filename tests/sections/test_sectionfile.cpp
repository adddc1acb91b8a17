#include "platform/codepage.h"
#include "platform/error.h"
#include "sections/sectionfile.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zenir;

TEST(SectionFile, LineBreaksBecomeCrLfAndNothingElseChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mixed.abt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("a\nb\rc\r\nd\n\r \t\xE0\x01z", 15));
    }
    const QByteArray text = readSectionFile(path);
    EXPECT_EQ(text, QByteArray("a\r\nb\r\nc\r\nd\r\n\r\n \t\xE0\x01z", 19));

    writeSectionFile(path, text);
    EXPECT_EQ(fileBytes(path), text);
}

TEST(SectionFile, LineBreaksAtEveryPlace)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"\na", "\r\na"},
        {"a\r", "a\r\n"},
        {"\r", "\r\n"},
        {"\n", "\r\n"},
        {"\r\r\n", "\r\n\r\n"},
        {"\n\r", "\r\n\r\n"},
        {"a\r\nb\n", "a\r\nb\r\n"},
        {"\r\na\r\n", "\r\na\r\n"},
        {"", ""},
    };
    for (const auto &[text, normal] : cases)
        EXPECT_EQ(normalizeLineBreaks(text), normal) << text.toHex().constData();
    // A text already in order is handed back as it is, not copied.
    const QByteArray crLf = "one\r\ntwo\r\n";
    EXPECT_EQ(normalizeLineBreaks(crLf).constData(), crLf.constData());
}

TEST(SectionFile, EmptyTextGivesAnEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.how"));
    writeSectionFile(path, QByteArray());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), 0);
    EXPECT_EQ(readSectionFile(path), QByteArray());
}

TEST(SectionFile, Failures)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.abt"));
    try {
        readSectionFile(missing);
        FAIL() << "a missing file was read";
    } catch (const Error &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Cannot open file %1\nНет такого файла.")
                                .arg(QDir::toNativeSeparators(missing)));
    }
    EXPECT_THROW(readSectionFile(dir.path()), Error);

    const QString noFolder = dir.filePath(QStringLiteral("no/such/x.abt"));
    try {
        writeSectionFile(noFolder, "text");
        FAIL() << "a file was created in a missing folder";
    } catch (const Error &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Cannot create file %1\nНет такой папки.")
                                .arg(QDir::toNativeSeparators(noFolder)));
    }
    EXPECT_EQ(errorOf([&] { writeSectionFile(dir.path(), "text"); }),
              QStringLiteral("Cannot create file %1\nЭто папка, а не файл.")
                  .arg(QDir::toNativeSeparators(dir.path())));
    EXPECT_FALSE(fileExists(QString()));
    EXPECT_FALSE(fileExists(dir.path()));
    EXPECT_FALSE(fileExists(missing));
}

// What editors save as "Unicode": a byte-order mark, then UTF-8 or UTF-16 of either order.
// Read as such and held in the code page; characters it lacks are told, once per file.
TEST(SectionFile, UnicodeWithAByteOrderMarkIsConverted)
{
    const auto utf16 = [](const QString &text, bool little) {
        QByteArray out;
        for (const QChar c : text) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            out.append(little ? lo : hi).append(little ? hi : lo);
        }
        return out;
    };
    const QString russian = QStringLiteral("Работа\r\nвыполнена\nв срок");
    const QByteArray held = cpText(u"Работа\r\nвыполнена\r\nв срок");
    const struct
    {
        const char *what;
        QByteArray bytes;
        QByteArray text;
        bool lost;
    } cases[] = {
        {"UTF-8", "\xEF\xBB\xBF" + russian.toUtf8(), held, false},
        {"UTF-16LE", "\xFF\xFE" + utf16(russian, true), held, false},
        {"UTF-16BE", "\xFE\xFF" + utf16(russian, false), held, false},
        {"UTF-16LE, foreign", "\xFF\xFE" + utf16(QStringLiteral("Müller 中"), true), "Muller ?",
         true},
        {"UTF-8, foreign", "\xEF\xBB\xBF" + QStringLiteral("Jürgen").toUtf8(), "Jurgen", true},
        {"UTF-8, broken",
         "\xEF\xBB\xBF"
         "a\xFF",
         "a?", true},
        {"Windows-1251 without a mark", cpText(u"Работа яю"), cpText(u"Работа яю"), false},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unicode.abt"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        putFile(path, c.bytes);
        QString loss = QStringLiteral("stale");
        EXPECT_EQ(readSectionFile(path, &loss), c.text);
        EXPECT_EQ(loss.isEmpty(), !c.lost);
        if (c.lost)
            EXPECT_TRUE(loss.startsWith(
                QStringLiteral("Файл %1 записан в Юникоде.\n").arg(QDir::toNativeSeparators(path))))
                << loss.toStdString();
    }
}

// A file without a mark is read in the encoding it was written in, and the conversion is told
// in the message that names files with lost characters; a Windows-1251 file stays as it is.
TEST(SectionFile, FilesWithoutAMarkAreReadInTheirEncoding)
{
    const QString russian = QStringLiteral("Отзыв: работа выполнена в срок, оценка отлично.");
    const QByteArray held = cpText(u"Отзыв: работа выполнена в срок, оценка отлично.");
    const struct
    {
        const char *what;
        QByteArray bytes;
        QByteArray text;
        const char *encoding; // told, or nothing
        bool lost;
    } cases[] = {
        {"UTF-8", russian.toUtf8(), held, "UTF-8", false},
        {"UTF-8, foreign", QStringLiteral("Отзыв: 中").toUtf8(), cpText(u"Отзыв: ?"), "UTF-8",
         true},
        // Written by hand from the code charts, not by the program's tables.
        {"KOI8-R",
         "\xEF\xD4\xDA\xD9\xD7: \xD2\xC1\xC2\xCF\xD4\xC1 \xD7\xD9\xD0\xCF\xCC\xCE\xC5\xCE\xC1 \xD7 "
         "\xD3\xD2\xCF\xCB, \xCF\xC3\xC5\xCE\xCB\xC1 \xCF\xD4\xCC\xC9\xDE\xCE\xCF.",
         held, "KOI8-R", false},
        {"DOS 866",
         "\x8E\xE2\xA7\xEB\xA2: \xE0\xA0\xA1\xAE\xE2\xA0 \xA2\xEB\xAF\xAE\xAB\xAD\xA5\xAD\xA0 \xA2 "
         "\xE1\xE0\xAE\xAA, \xAE\xE6\xA5\xAD\xAA\xA0 \xAE\xE2\xAB\xA8\xE7\xAD\xAE.",
         held, "DOS 866", false},
        {"Windows-1251", held, held, nullptr, false},
        {"Windows-1251, short", cpText(u"Да"), cpText(u"Да"), nullptr, false},
        {"Windows-1251 with Latin", cpText(u"Qt 6 и C++ — «отлично»"),
         cpText(u"Qt 6 и C++ — «отлично»"), nullptr, false},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.abt"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        putFile(path, c.bytes);
        QString told = QStringLiteral("stale");
        EXPECT_EQ(readSectionFile(path, &told), c.text);
        if (!c.encoding) {
            EXPECT_EQ(told, QString());
            continue;
        }
        EXPECT_TRUE(told.startsWith(
            QStringLiteral("Файл %1 записан в кодировке %2 и прочитан в "
                           "Windows-1251.")
                .arg(QDir::toNativeSeparators(path), QString::fromLatin1(c.encoding))))
            << told.toStdString();
        EXPECT_EQ(told.contains(QStringLiteral("заменены")), c.lost) << told.toStdString();
    }
}

// A folder in a section file's place and a file holding NUL characters are refused, each
// with its reason; nothing of them is read.
TEST(SectionFile, AFolderAndNulCharactersAreRefused)
{
    QTemporaryDir dir;
    // Not "nul.abt": Windows keeps NUL, with any extension, for its null device.
    const QString nul = dir.filePath(QStringLiteral("zeros.abt"));
    const QString nul16 = dir.filePath(QStringLiteral("zeros16.abt"));
    putFile(nul, QByteArray("text\0more", 9));
    putFile(nul16, QByteArray("\xFF\xFEt\0\0\0x\0", 8));
    const QString folder = dir.filePath(QStringLiteral("folder.abt"));
    QDir().mkpath(folder);
    const QString nulError =
        QStringLiteral("Файл %1 не прочитан: в нём есть нулевые знаки, а в тексте раздела их "
                       "не бывает");
    const struct
    {
        QString path;
        QString error;
    } cases[] = {
        {folder, QStringLiteral("Cannot open file %1\nЭто папка, а не файл раздела.")
                     .arg(QDir::toNativeSeparators(folder))},
        {nul, nulError.arg(QDir::toNativeSeparators(nul))},
        {nul16, nulError.arg(QDir::toNativeSeparators(nul16))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            readSectionFile(c.path);
            ADD_FAILURE() << "read";
        } catch (const Error &e) {
            EXPECT_EQ(e.text(), c.error);
        }
    }
}

// A full disk names the file and says why; the old file stays as it was.
TEST(SectionFile, FullDiskNamesTheFileAndSaysWhy)
{
    QTemporaryDir dir;
    SmallDisk disk(dir.path());
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString path = dir.filePath(QStringLiteral("Default.abt"));
    writeSectionFile(path, "old text");
    EXPECT_EQ(errorOf([&] { writeSectionFile(path, QByteArray(256 * 1024, 'x')); }),
              QStringLiteral("Cannot create file %1\nНа диске нет свободного места.").arg(path));
    EXPECT_EQ(readSectionFile(path), "old text");
}
