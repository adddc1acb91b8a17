#include "platform/appstyle.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>

namespace zenir {
namespace {

class AppStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        const bool rtl =
            (option ? option->direction : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
        QString name;
        QList<int> sizes;
        if (icon == SP_ToolBarHorizontalExtensionButton) {
            name = rtl ? QStringLiteral("toolbar-ext-h-rtl-") : QStringLiteral("toolbar-ext-h-");
            sizes = {8, 16, 32};
        } else if (icon == SP_ToolBarVerticalExtensionButton) {
            name = QStringLiteral("toolbar-ext-v-");
            sizes = {5, 10, 20};
        } else {
            return QProxyStyle::standardIcon(icon, option, widget);
        }
        // Qt's own pictures, read as the PNGs they are: no plugin is asked what they are.
        QIcon result;
        for (int size : sizes) {
            QImageReader reader(
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1%2.png")
                    .arg(name)
                    .arg(size),
                "png");
            reader.setAutoDetectImageFormat(false);
            if (const QImage image = reader.read(); !image.isNull())
                result.addPixmap(QPixmap::fromImage(image));
        }
        return result.isNull() ? QProxyStyle::standardIcon(icon, option, widget) : result;
    }
};

} // namespace

void installAppStyle()
{
#ifndef Q_OS_WIN
    // The Windows program's Qt is static and loads no plugin: there is nothing to spare.
    QApplication::setStyle(new AppStyle);
#endif
}

} // namespace zenir
