#include "app/appicon.h"

namespace zenir {

QString desktopEntryName()
{
    return QStringLiteral("org.example.zenir");
}

QIcon applicationIcon()
{
#ifdef Q_OS_WIN
    // The executable's own icon, in its sizes: Windows has no icon theme, nor this Qt an SVG
    // renderer.
    return QIcon(QStringLiteral(":/icons/zenir.ico"));
#else
    return QIcon::fromTheme(QStringLiteral("zenir"), QIcon(QStringLiteral(":/icons/zenir.svg")));
#endif
}

} // namespace zenir
