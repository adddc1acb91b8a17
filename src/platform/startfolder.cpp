#include "platform/startfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zenir {
namespace {

QString canonical(const QString &path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : c;
}

QString documentsFolder(const QString &home)
{
    // The variable, where the session sets it; else the user's folder list, as Qt reads it.
    QString documents = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    if (documents.isEmpty())
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QFileInfo(documents).isDir() ||
        canonical(documents) == canonical(home))
        return {};
    return documents;
}

} // namespace

StartFolder chooseStartFolder(const StartFolderFacts &facts)
{
    for (const QString &arg : facts.arguments)
        if (!arg.startsWith(QLatin1Char('-')))
            return {QDir(facts.current).absoluteFilePath(arg), false};
    if (facts.home.isEmpty() || canonical(facts.current) != canonical(facts.home))
        return {};
    const QString base = facts.documents.isEmpty() ? facts.home : facts.documents;
    return {QDir(base).filePath(QStringLiteral("ZENIR")), true};
}

bool seedFolder(const QString &from, const QString &to)
{
    bool ok = true;
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        const QFileInfo info(target);
        if (info.exists() || info.isSymLink())
            continue;
        ok = QDir().mkpath(info.absolutePath()) && QFile::copy(source, target) && ok;
        // The copy is the user's to change, whatever the installed file's mode.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return ok;
}

QString installedTextsFolder(const QString &programFolder)
{
    const QString folder = QDir::cleanPath(programFolder + QStringLiteral("/../share/zenir"));
    return QFileInfo::exists(folder + QStringLiteral("/Read_Me.txt")) ? folder : QString();
}

QString enterStartFolder(const QStringList &arguments, const QString &installedTexts)
{
    StartFolderFacts facts;
    facts.arguments = arguments;
    facts.current = QDir::currentPath();
    facts.home = QDir::homePath();
    facts.documents = documentsFolder(facts.home);
    const StartFolder folder = chooseStartFolder(facts);
    if (folder.path.isEmpty())
        return {};
    const QString shown = QDir::toNativeSeparators(folder.path);
    QString problem;
    if (folder.own) {
        if (!QDir().mkpath(folder.path))
            return QStringLiteral("Не удалось создать рабочую папку %1.").arg(shown);
        if (!installedTexts.isEmpty() && !seedFolder(installedTexts, folder.path))
            problem = QStringLiteral("Не все файлы справки и разделов скопированы в папку %1.")
                          .arg(shown);
    }
    if (!QDir::setCurrent(folder.path))
        return QStringLiteral("Папка %1 не найдена.").arg(shown);
    return problem;
}

} // namespace zenir
