#include "platform/trustedfile.h"

#include <QFileInfo>

namespace zenir {

// The Windows program loads no module of its own (Word is reached through COM); its folder's
// protection is the installer's.
TrustedFile trustedFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {{}, QStringLiteral("нет файла %1").arg(path)};
    return {info.canonicalFilePath(), {}};
}

} // namespace zenir
