#include "app/appicon.h"

namespace zenir {

QString desktopEntryName()
{
    return QStringLiteral("org.example.zenir");
}

QIcon applicationIcon()
{
    return QIcon::fromTheme(QStringLiteral("zenir"), QIcon(QStringLiteral(":/icons/zenir.svg")));
}

} // namespace zenir
