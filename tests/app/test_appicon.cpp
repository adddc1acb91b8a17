/*
 * Checks which picture the application icon resolves to, whether the desktop entry agrees with the
 * program's names and, on Windows, which resources the executable carries. The two icon tests
 * first put an IconTheme in place, because applicationIcon() depends on Qt's process-wide icon
 * settings, and then sample pixels of what comes back. The other tests read a finished file whose
 * path is given by a macro, without starting the program.
 */
#include "app/appicon.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace zenir;

namespace {

// An icon theme of its own in a temporary folder, with or without a "zenir" icon; the
// system's themes are out of sight while it lives.
struct IconTheme
{
    explicit IconTheme(bool withIcon)
    {
        QDir(dir.path()).mkpath(QStringLiteral("own/48x48/apps"));
        QFile index(dir.filePath(QStringLiteral("own/index.theme")));
        if (index.open(QIODevice::WriteOnly))
            index.write("[Icon Theme]\nName=own\nDirectories=48x48/apps\n\n"
                        "[48x48/apps]\nSize=48\nType=Fixed\n");
        index.close();
        if (withIcon) {
            QImage red(48, 48, QImage::Format_ARGB32);
            red.fill(Qt::red);
            red.save(dir.filePath(QStringLiteral("own/48x48/apps/zenir.png")));
        }
        QIcon::setThemeSearchPaths({dir.path()});
        // Qt also looks for loose icons outside a theme in these folders, so the list is emptied
        // along with the theme path.
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(QStringLiteral("own"));
    }
    ~IconTheme()
    {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setFallbackSearchPaths(fallbackPaths);
        QIcon::setThemeName(name);
    }
    // These three are initialised before the constructor's body runs, so they hold the settings
    // from before the test's theme. The destructor's body puts them back while dir still exists;
    // the folder is removed after that.
    const QStringList paths = QIcon::themeSearchPaths();
    const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
    const QString name = QIcon::themeName();
    QTemporaryDir dir;
};

QColor centre(const QIcon &icon)
{
    // The theme made above has icons of 48 pixels, so its picture needs no scaling here, and (24,
    // 24) is the middle.
    return icon.pixmap(48).toImage().pixelColor(24, 24);
}

} // namespace

TEST(ApplicationIcon, TheInstalledThemesIconComesFirst)
{
    IconTheme theme(true);
    EXPECT_EQ(centre(applicationIcon()), QColor(Qt::red));
}

TEST(ApplicationIcon, WithoutItThePictureBuiltIntoTheProgram)
{
    IconTheme theme(false);
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull()) << "the SVG in the resources (on Windows the .ico)";
    for (const int size : {16, 32, 48, 256}) {
        const QImage image = icon.pixmap(size).toImage();
        EXPECT_EQ(image.width(), size);
        // What the picture shows is not fixed here. An opaque or half-opaque middle is enough to
        // tell that something was drawn at this size.
        EXPECT_GT(image.pixelColor(size / 2, size / 2).alpha(), 0) << size;
    }
    EXPECT_NE(centre(icon), QColor(Qt::red));
}

// Docks put a window under its launcher by the window's class, which is the application's name.
TEST(DesktopEntry, NamesTheWindowsClass)
{
    const QString entry = QStringLiteral(ZENIR_DESKTOP_ENTRY);
    EXPECT_EQ(QFileInfo(entry).fileName(), desktopEntryName() + QStringLiteral(".desktop"));
    const QSettings desktop(entry, QSettings::IniFormat);
    EXPECT_EQ(desktop.value(QStringLiteral("Desktop Entry/StartupWMClass")).toString(),
              desktopEntryName());
    EXPECT_EQ(desktop.value(QStringLiteral("Desktop Entry/Icon")).toString(),
              QStringLiteral("zenir"));
}

#ifdef Q_OS_WIN
// zenir.exe carries its icon for Explorer and a manifest that declares Windows 10 and 11 (so
// that the system reports its own version, not 6.2) and per-monitor DPI awareness.
TEST(Executable, CarriesItsIconAndManifest)
{
    const QString exe = QString::fromUtf8(ZENIR_BINARY);
    // Mapped as data, the file's resources can be read without running any of its code.
    const HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t *>(exe.utf16()), nullptr,
                                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(module) << exe.toStdString();
    EXPECT_TRUE(FindResourceW(module, L"IDI_ICON1", RT_GROUP_ICON));
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_TRUE(found) << "the manifest, resource 1";
    // The resource is a block of bytes with no end mark, so its length has to come from
    // SizeofResource(). The byte array copies it and does not depend on the module staying loaded.
    const QByteArray manifest(static_cast<const char *>(LockResource(LoadResource(module, found))),
                              SizeofResource(module, found));
    EXPECT_TRUE(manifest.contains("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"))
        << "Windows 10 and 11";
    EXPECT_TRUE(manifest.contains(">PerMonitorV2, PerMonitor</dpiAwareness>"));
    FreeLibrary(module);
}
#endif
