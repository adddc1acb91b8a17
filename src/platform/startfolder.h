#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zenir {

// Where a start from the desktop works. A folder named as the argument is used as told.
// Without one, the program works in the folder it is started in, except where a desktop
// start lands: on Linux the home folder (as a desktop menu starts it); on Windows any folder
// that is no review folder (without Zenir.ini), as the Run box, a shortcut without a working
// folder or a double click on zenir.exe give one. There it works in a folder of its own.
struct StartFolderFacts
{
    QString folder;  // the folder argument, empty if none
    QString current; // the current folder
    QString home;
    QString documents; // the user's documents folder, empty if none
    bool reviewHere{}; // the current folder holds Zenir.ini
#ifdef Q_OS_WIN
    bool ownOutsideReviews = true; // the Windows rule above
#else
    bool ownOutsideReviews = false;
#endif
};

struct StartFolderChoice
{
    QString path;     // empty: stay in the current folder
    bool own = false; // the program's own folder: made and seeded when missing
};

// A folder named on the command line: its text, and the bytes the system gave (argv), by
// which it is entered where names are bytes; Windows enters it by its text.
struct FolderArgument
{
    QString text;
    QByteArray bytes;
};

StartFolderChoice chooseStartFolder(const StartFolderFacts &facts);

// Copies every file under from that to lacks, making folders as needed; a file already
// in to is never replaced. With entries, only those names of from (files or folders) are
// copied. Returns false when a copy failed.
bool seedFolder(const QString &from, const QString &to, const QStringList &entries = {});

// The help and the sample section folders, as they lie among the installed texts.
QStringList shippedTexts();

// Chooses the start folder for this process (its folder argument and environment), creates
// and seeds it from the installed texts when it is the program's own, and makes it current.
// A folder that cannot be entered is never replaced by another: fatal says so, and the text
// says why. A text without fatal is a notice (not every installed file copied).
struct StartFolderProblem
{
    QString text; // for the user, in Russian; empty: none
    bool fatal = false;
    QString made; // the program's own folder when this start made or first filled it, to tell
                  // the user once where the program works
};
// The user's folders fill where.home and where.documents; the rest is filled in here.
StartFolderFacts userFolders();
StartFolderProblem enterStartFolder(const FolderArgument &folder, const QString &installedTexts,
                                    StartFolderFacts where = userFolders());

// Makes a folder current by its bytes (elsewhere than on Windows) or its text. Returns an
// error text for the user, or an empty text.
QString enterFolder(const FolderArgument &folder);

// The program's arguments after its name, as text: on Windows from the wide command line
// (argv holds the ANSI code page's nearest forms), elsewhere argv decoded as Qt decodes
// names; argv keeps the bytes.
QStringList argumentTexts(int argc, char **argv);

// Keeps the folder current at its making, whatever its name, and makes it current again at
// its end.
class FolderReturn
{
public:
    FolderReturn();
    ~FolderReturn();
    FolderReturn(const FolderReturn &) = delete;
    FolderReturn &operator=(const FolderReturn &) = delete;
    // Makes that folder current again; false when it cannot.
    bool back() const;

private:
#ifdef Q_OS_WIN
    QString m_path;
#else
    int m_fd = -1;
#endif
};

// The current folder by a path that opens it: its absolute path with native separators; or,
// where its name is not UTF-8 (Qt decodes names as UTF-8, and a replaced byte would name
// another folder), the system's own name of the current folder, "/proc/self/cwd", so that
// the files below it keep every byte of their names.
QString currentFolderPath();

// The current folder's name as the user knows it: its path, or, where it has been removed
// meanwhile, the path it had.
QString currentFolderName();

// A path as the user is shown it: absolute, with native separators, and a folder's name
// (with replacement characters where it is not UTF-8) in place of "/proc/self/cwd" and of
// a HeldFolder's "/proc/self/fd/N".
QString shownPath(const QString &path);

// The start folder held by the folder itself rather than by its name, so that the program
// writes in it and nowhere else: renamed (or moved on its disk) while the program runs, it
// is found under its new name; removed, or moved to another disk (which copies it), it is
// gone. Windows lets nobody rename or remove a process's current folder, as the start folder
// is, so there it stays where it is.
class HeldFolder
{
public:
    // path: an existing folder, as currentFolderPath() gives it.
    explicit HeldFolder(const QString &path);
    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    enum class Where { Same, Moved, Gone };
    // Where the folder is now; after Moved path() gives its new name. A path that names
    // another folder now (one made in its place) is not the folder.
    Where follow();
    // The folder by a path that opens it: native separators, or where its new name is not
    // UTF-8, "/proc/self/fd/N" (as currentFolderPath() gives "/proc/self/cwd").
    const QString &path() const { return m_path; }
#ifndef Q_OS_WIN
    // The folder itself (O_PATH), for names relative to it; -1 when it could not be opened.
    int descriptor() const
    {
        return m_fd;
    }
#endif

private:
    QString m_path;
#ifndef Q_OS_WIN
    int m_fd = -1;
#endif
};

// The installed help and sample texts: on Windows beside the program itself (the download's
// and the installer's layout), elsewhere in <prefix>/share/zenir; empty where they are not.
QString installedTextsFolder(const QString &programFolder);

} // namespace zenir
