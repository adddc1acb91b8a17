#include "platform/trustedfile.h"

#include <QFile>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace zenir {

TrustedFile trustedFile(const QString &path)
{
    char *real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!real)
        return {{}, QStringLiteral("нет файла %1").arg(path)};
    const QByteArray resolved(real);
    std::free(real);
    // Every name checked is one of the resolved path: no link is left on the way to the file.
    QByteArray at = resolved;
    for (bool file = true;; file = false) {
        struct stat st = {};
        const QString shown = QFile::decodeName(at);
        if (::stat(at.constData(), &st) != 0)
            return {{}, QStringLiteral("%1 не читается").arg(shown)};
        if (file && !S_ISREG(st.st_mode))
            return {{}, QStringLiteral("%1 не обычный файл").arg(shown)};
        if (st.st_uid != 0 && st.st_uid != ::geteuid())
            return {{},
                    QStringLiteral("%1 принадлежит другому пользователю (uid %2)")
                        .arg(shown)
                        .arg(st.st_uid)};
        // A sticky folder (/tmp) lets nobody else remove or rename what is not theirs: the
        // entry below it, checked the step before, is root's or the user's.
        const bool sticky = !file && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !sticky)
            return {{},
                    (file ? QStringLiteral("файл %1 может изменить не только его владелец")
                          : QStringLiteral("в папке %1 может писать не только её владелец"))
                        .arg(shown)};
        if (at == "/")
            break;
        const qsizetype slash = at.lastIndexOf('/');
        at = slash <= 0 ? QByteArray("/") : at.left(slash);
    }
    return {QFile::decodeName(resolved), {}};
}

} // namespace zenir
