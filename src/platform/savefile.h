#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <functional>
#include <memory>

namespace zenir {

class HeldFolder;

enum class SaveFailure { None, Create, Write };

// Without any write bit a file or folder is read-only for everyone, as the read-only
// attribute is on Windows; root, whom the system would let write, included. A save makes
// a file beside the old one, so the folder must take writes too.
bool folderTakesWrites(const QFileInfo &info);
// An existing regular file that may be replaced by the rules above.
bool mayReplace(const QFileInfo &info);

// Puts bytes in the file at path, whole or not at all, by the rules above; a symbolic link
// stays a link and the file it names is written. The new content goes to a new file beside
// the old one, unbuffered so that no write error (a full disk) goes unnoticed, and flushed
// to the disk; that file takes everything the old one had (owner and group, mode, ACL,
// extended attributes) and is renamed over it, and the folder is flushed too. Where the new
// file cannot take them all (the file has other names, another owner that the process may
// not give it, attributes that cannot be set), the old file is written in place instead,
// once a copy of its content is on the disk beside it; a failure then puts the old content
// back, or names the copy. On failure reason holds why, in Russian (fileErrorReason()).
SaveFailure saveWholeFile(const QString &path, const QByteArray &bytes, QString *reason);
// The same, throwing Error on failure with fileFailureText(lead, path, reason).
void saveWholeFileOrThrow(const QString &path, const QByteArray &bytes, const QString &lead);

// The program's own files (the settings, the personal dictionary, the section files its
// commands write) stay in the start folder, whatever links a folder received from elsewhere
// holds. A save of a path below the folder given here (by its path()) is written through the
// folder's descriptor, step by step without following a link blindly: a link that stays in
// the folder is followed as anywhere else, one that leads out of it (or dangles out of it) is
// not, and the reason names the link and where it points. The file is written by names
// relative to its own folder's descriptor, and no link is followed at its name, so a link
// put in its place or in a folder's place after the check takes nothing. The folder is held
// weakly: once it is released, saves are as elsewhere. Where names are no descriptors
// (Windows), nothing changes.
void confineSavesTo(const std::shared_ptr<const HeldFolder> &folder);

// For its lifetime, the saves of this thread write the file the user picked in a save dialog,
// links followed: the dialog named the file a link leads to before it was replaced.
class SaveOfChosenFile
{
public:
    SaveOfChosenFile();
    ~SaveOfChosenFile();
    SaveOfChosenFile(const SaveOfChosenFile &) = delete;
    SaveOfChosenFile &operator=(const SaveOfChosenFile &) = delete;
};

// Tests only: called after a confined save has checked its way to the file and before it
// writes, to change the folder meanwhile as another account could.
void setSaveCheckedHook(std::function<void()> hook);

} // namespace zenir
