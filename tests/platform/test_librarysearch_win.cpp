#include "platform/librarysearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <windows.h>

using namespace zenir;

// A library planted in the current folder (a review folder from elsewhere) or in a folder on
// PATH is found by a plain LoadLibrary until the search is restricted, and never after.
TEST(LibrarySearch, NeitherTheCurrentFolderNorPathOnceRestricted)
{
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/" PLANTED_DLL);
    QTemporaryDir current, onPath;
    ASSERT_TRUE(QFile::copy(built, current.filePath(QStringLiteral("zenir_here.dll"))));
    ASSERT_TRUE(QFile::copy(built, onPath.filePath(QStringLiteral("zenir_onpath.dll"))));
    const QString keptFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    const QByteArray keptPath = qgetenv("PATH");
    qputenv("PATH", QDir::toNativeSeparators(onPath.path()).toLocal8Bit() + ';' + keptPath);
    const auto loads = [](const wchar_t *name) {
        const HMODULE module = LoadLibraryW(name);
        if (module)
            FreeLibrary(module);
        return module != nullptr;
    };
    EXPECT_TRUE(loads(L"zenir_here.dll"));
    EXPECT_TRUE(loads(L"zenir_onpath.dll"));
    restrictLibrarySearch();
    EXPECT_FALSE(loads(L"zenir_here.dll"));
    EXPECT_FALSE(loads(L"zenir_onpath.dll"));
    EXPECT_TRUE(loads(L"version.dll")); // System32's own are still found
    qputenv("PATH", keptPath);
    QDir::setCurrent(keptFolder);
}
