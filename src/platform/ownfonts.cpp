/*
 * Picks the font engine through the environment, then registers the fonts found in the program's
 * resources and lets them stand in for missing system ones.
 */
#include "platform/ownfonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace zenir {

void chooseFontEngine()
{
#ifdef Q_OS_WIN
    // An empty variable counts as unset; a value already there is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#endif
}

QStringList installOwnFonts()
{
    static bool installed = false;
    if (installed)
        return {};
    installed = true;
    QStringList families;
    const QDir fonts(QStringLiteral(":/fonts"));
    for (const QString &file : fonts.entryList(QDir::Files)) {
        // A font that fails to load gives -1, for which no families are listed.
        const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
        for (const QString &family : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(family))
                families.append(family);
    }
    static const struct
    {
        const char *family, *twin;
    } twins[] = {{"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"}};
    // A substitution needs the twin registered above and the family absent; without resource fonts
    // none is made.
    for (const auto &[family, twin] : twins)
        if (families.contains(QLatin1String(twin)) &&
            !QFontDatabase::hasFamily(QLatin1String(family)))
            QFont::insertSubstitution(QLatin1String(family), QLatin1String(twin));
    return families;
}

} // namespace zenir
