#include "app/appicon.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(QStringLiteral("own"));
    }
    ~IconTheme()
    {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setFallbackSearchPaths(fallbackPaths);
        QIcon::setThemeName(name);
    }
    const QStringList paths = QIcon::themeSearchPaths();
    const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
    const QString name = QIcon::themeName();
    QTemporaryDir dir;
};

QColor centre(const QIcon &icon)
{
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
    ASSERT_FALSE(icon.isNull()) << "the SVG in the resources, drawn by Qt's SVG icon engine";
    for (const int size : {16, 32, 48, 256}) {
        const QImage image = icon.pixmap(size).toImage();
        EXPECT_EQ(image.width(), size);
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
