#include "platform/startfolder.h"

#include "platform/fileerror.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zenir {
namespace {

QString canonical(const QString &path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : c;
}

QString documentsFolder(const QString &home)
{
    // The variable, where the session sets it; else the user's folder list, as Qt reads it
    // (on Windows the shell's Documents folder).
#ifdef Q_OS_WIN
    QString documents;
#else
    QString documents = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
#endif
    if (documents.isEmpty())
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QFileInfo(documents).isDir() ||
        canonical(documents) == canonical(home))
        return {};
    return documents;
}

} // namespace

StartFolderChoice chooseStartFolder(const StartFolderFacts &facts)
{
    if (!facts.folder.isEmpty())
        return {QDir(facts.current).absoluteFilePath(facts.folder), false};
    if (facts.home.isEmpty())
        return {};
    if (facts.ownOutsideReviews ? facts.reviewHere
                                : canonical(facts.current) != canonical(facts.home))
        return {};
    const QString base = facts.documents.isEmpty() ? facts.home : facts.documents;
    return {QDir(base).filePath(QStringLiteral("ZENIR")), true};
}

QStringList shippedTexts()
{
    return {QStringLiteral("Read_Me.txt"), QStringLiteral("About"),  QStringLiteral("How"),
            QStringLiteral("Person"),      QStringLiteral("Useful"), QStringLiteral("Infer")};
}

bool seedFolder(const QString &from, const QString &to, const QStringList &entries)
{
    bool ok = true;
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = QDir(from).relativeFilePath(source);
        if (!entries.isEmpty() && !entries.contains(relative.section(QLatin1Char('/'), 0, 0)))
            continue;
        const QString target = QDir(to).filePath(relative);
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
#ifdef Q_OS_WIN
    const QString folder = QDir::cleanPath(programFolder);
#else
    const QString folder = QDir::cleanPath(programFolder + QStringLiteral("/../share/zenir"));
#endif
    return QFileInfo::exists(folder + QStringLiteral("/Read_Me.txt")) ? folder : QString();
}

QString enterFolder(const FolderArgument &folder)
{
    const QString shown = QDir::toNativeSeparators(QDir::current().absoluteFilePath(folder.text));
#ifdef Q_OS_WIN
    if (!QFileInfo(folder.text).exists())
        return QStringLiteral("Папка %1 не найдена.").arg(shown);
    if (!QFileInfo(folder.text).isDir())
        return QStringLiteral("%1 не папка, а файл.").arg(shown);
    if (!QDir::setCurrent(folder.text))
        return QStringLiteral("Папка %1 не открыта.").arg(shown);
#else
    // By the bytes the system gave: Qt's text of a name that is not UTF-8 names another folder.
    const QByteArray bytes = folder.bytes.isEmpty() ? QFile::encodeName(folder.text) : folder.bytes;
    if (::chdir(bytes.constData()) != 0) {
        switch (errno) {
        case ENOENT:
            return QStringLiteral("Папка %1 не найдена.").arg(shown);
        case ENOTDIR:
            return QStringLiteral("%1 не папка, а файл.").arg(shown);
        case EACCES:
            return QStringLiteral("Нет доступа к папке %1.").arg(shown);
        default:
            return QStringLiteral("Папка %1 не открыта. %2").arg(shown, systemErrorReason(errno));
        }
    }
#endif
    return {};
}

QStringList argumentTexts(int argc, char **argv)
{
    QStringList out;
#ifdef Q_OS_WIN
    int n = 0;
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &n)) {
        for (int i = 1; i < n; ++i)
            out.append(QString::fromWCharArray(wide[i]));
        LocalFree(wide);
    }
    if (out.size() == argc - 1)
        return out;
    out.clear(); // parsed otherwise than the C runtime did: its forms at least match argv
#endif
    for (int i = 1; i < argc; ++i)
        out.append(QFile::decodeName(argv[i]));
    return out;
}

#ifdef Q_OS_WIN
FolderReturn::FolderReturn() : m_path(QDir::currentPath()) {}
FolderReturn::~FolderReturn()
{
    back();
}
bool FolderReturn::back() const
{
    return QDir::setCurrent(m_path);
}
#else
FolderReturn::FolderReturn() : m_fd(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
FolderReturn::~FolderReturn()
{
    back();
    if (m_fd >= 0)
        ::close(m_fd);
}
bool FolderReturn::back() const
{
    return m_fd >= 0 && ::fchdir(m_fd) == 0;
}
#endif

StartFolderFacts userFolders()
{
    StartFolderFacts facts;
    facts.home = QDir::homePath();
    facts.documents = documentsFolder(facts.home);
    return facts;
}

StartFolderProblem enterStartFolder(const FolderArgument &argument, const QString &installedTexts,
                                    StartFolderFacts facts)
{
    facts.folder = argument.text;
    facts.current = QDir::currentPath();
    facts.reviewHere = QFileInfo::exists(QStringLiteral("Zenir.ini"));
    const StartFolderChoice folder = chooseStartFolder(facts);
    if (folder.path.isEmpty())
        return {};
    if (!folder.own) {
        const QString entered = enterFolder(argument);
        return {entered, !entered.isEmpty()};
    }
    const QString shown = QDir::toNativeSeparators(folder.path);
    // New, or made empty beforehand (as the installer makes it, for its shortcut to start in).
    const bool made = !QFileInfo::exists(folder.path) || QDir(folder.path).isEmpty();
    if (!QDir().mkpath(folder.path))
        return {QStringLiteral("Не удалось создать рабочую папку %1.").arg(shown), true};
    QString problem;
    // The installed folder may hold more than the texts (on Windows the program itself).
    if (!installedTexts.isEmpty() && !seedFolder(installedTexts, folder.path, shippedTexts()))
        problem =
            QStringLiteral("Не все файлы справки и разделов скопированы в папку %1.").arg(shown);
    if (const QString entered = enterFolder({folder.path, {}}); !entered.isEmpty())
        return {entered, true};
    return {problem, false, made ? shown : QString()};
}

} // namespace zenir
