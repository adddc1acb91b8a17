#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zenir {

// Where a start from the desktop works. The program works in the folder it is started in;
// started in the home folder without a folder argument (as a desktop menu starts it), it
// works in a folder of its own, and a folder named as the argument is used as told.
struct StartFolderFacts
{
    QString folder;  // the folder argument, empty if none
    QString current; // the current folder
    QString home;
    QString documents; // the user's documents folder ($XDG_DOCUMENTS_DIR), empty if none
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
// in to is never replaced. Returns false when a copy failed.
bool seedFolder(const QString &from, const QString &to);

// Chooses the start folder for this process (its folder argument and environment), creates
// and seeds it from the installed texts when it is the program's own, and makes it current.
// A folder that cannot be entered is never replaced by another: fatal says so, and the text
// says why. A text without fatal is a notice (not every installed file copied).
struct StartFolderProblem
{
    QString text; // for the user, in Russian; empty: none
    bool fatal = false;
};
StartFolderProblem enterStartFolder(const FolderArgument &folder, const QString &installedTexts);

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

// A path as the user is shown it: native separators, and the current folder's name (with
// replacement characters where it is not UTF-8) in place of "/proc/self/cwd".
QString shownPath(const QString &path);

// The installed help and sample texts beside the program (<prefix>/share/zenir), or empty.
QString installedTextsFolder(const QString &programFolder);

} // namespace zenir
