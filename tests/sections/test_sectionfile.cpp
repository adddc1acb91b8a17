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
        f.write(QByteArray("a\nb\rc\r\nd\n\r \t\xE0\x00z", 15));
    }
    const QByteArray text = readSectionFile(path);
    EXPECT_EQ(text, QByteArray("a\r\nb\r\nc\r\nd\r\n\r\n \t\xE0\x00z", 19));

    writeSectionFile(path, text);
    EXPECT_EQ(fileBytes(path), text);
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
        EXPECT_EQ(e.text(),
                  QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(missing));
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
