#pragma once

#include <QString>
#include <QStringList>

namespace zenir {

// Where a start from the desktop works. The program works in the folder it is started in;
// started in the home folder without arguments (as a desktop menu starts it), it works in
// a folder of its own, and a folder named as the argument is used as told.
struct StartFolderFacts
{
    QStringList arguments; // the program's arguments, without its name
    QString current;       // the current folder
    QString home;
    QString documents; // the user's documents folder ($XDG_DOCUMENTS_DIR), empty if none
};

struct StartFolder
{
    QString path;     // empty: stay in the current folder
    bool own = false; // the program's own folder: made and seeded when missing
};

StartFolder chooseStartFolder(const StartFolderFacts &facts);

// Copies every file under from that to lacks, making folders as needed; a file already
// in to is never replaced. Returns false when a copy failed.
bool seedFolder(const QString &from, const QString &to);

// Chooses the start folder for this process (its arguments and environment), creates and
// seeds it from the installed texts when it is the program's own, and makes it current.
// Returns an error text for the user, or an empty text.
QString enterStartFolder(const QStringList &arguments, const QString &installedTexts);

// The installed help and sample texts beside the program (<prefix>/share/zenir), or empty.
QString installedTextsFolder(const QString &programFolder);

} // namespace zenir
