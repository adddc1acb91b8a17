#include "platform/error.h"
#include "sections/sectionfile.h"
#include "support/files.h"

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
        EXPECT_EQ(e.text(),
                  QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(noFolder));
    }
    EXPECT_FALSE(fileExists(QString()));
    EXPECT_FALSE(fileExists(dir.path()));
    EXPECT_FALSE(fileExists(missing));
}
