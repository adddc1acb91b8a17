#include "platform/appstyle.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <gtest/gtest.h>

using namespace zenir;

namespace {

QImage picture(const QIcon &icon, int size)
{
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(AppStyle, AMenuBarLoadsNoImagePluginAndKeepsQtsArrows)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the Windows program keeps the system's style";
#endif
    installAppStyle();
    {
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&Файл"));
        window.show();
        QApplication::processEvents();
    }
#ifdef Q_OS_LINUX
    // Each test runs in a process of its own: nothing before the menu bar loaded one.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("/imageformats/"));
#endif
    auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    ASSERT_TRUE(style);
    for (const auto icon :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
        for (int size : {8, 16, 32}) {
            const QImage ours = picture(style->standardIcon(icon), size);
            EXPECT_FALSE(ours.isNull());
            EXPECT_EQ(ours, picture(style->baseStyle()->standardIcon(icon), size))
                << icon << " at " << size;
        }
}
