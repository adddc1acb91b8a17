#pragma once

#include <QString>
#include <QStringList>

namespace zenir {

struct ReviewState;

// The file a section is read from, links resolved, when it lies outside the start folder;
// empty otherwise. A received review folder may name any file of the user's, or hold a link
// to one, and the review would carry its text.
QString outsideFile(const QString &startFolder, const QString &path);

// The user's own record of the files outside a start folder that its sections may be read
// from (in the user's configuration folder, never in the review folder, which the sender
// controls). Folder and files are kept as their real paths.
bool outsideFileTrusted(const QString &startFolder, const QString &realPath);
void trustOutsideFiles(const QString &startFolder, const QStringList &realPaths);
// Where that record is kept.
QString outsideTrustPath();

// The rows (1..5) whose files (the path fields) lie outside the start folder and are not
// trusted; asks once, naming them, whether to load them (default No). Yes trusts them and
// gives nothing back; No gives back the rows not to load.
QList<int> refusedOutsideRows(const ReviewState &state, const QList<int> &rows);
// A file the user chose in a dialog is trusted for the start folder.
void trustChosenFile(const ReviewState &state, const QString &path);

} // namespace zenir
