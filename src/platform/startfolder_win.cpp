// The start folder on Windows, where names are text and nobody renames or removes a folder
// that is a process's current folder.
#include "platform/startfolder.h"

#include <QDir>

namespace zenir {

QString currentFolderPath()
{
    return QDir::toNativeSeparators(QDir::currentPath());
}

QString currentFolderName()
{
    return QDir::currentPath();
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path.isEmpty() ? path : QDir::current().absoluteFilePath(path));
}

HeldFolder::HeldFolder(const QString &path) : m_path(path) {}

HeldFolder::~HeldFolder() = default;

HeldFolder::Where HeldFolder::follow()
{
    return Where::Same;
}

} // namespace zenir
