#pragma once

#include <QString>
#include <QStringList>

namespace zenir {

// What the program was started for.
struct CommandLine
{
    enum class Action { Window, Help, Version, Export, Invalid };
    Action action = Action::Window;
    QString file;    // Export: the document to write
    QString problem; // Invalid: what is wrong, in Russian
};

// The arguments after the program's name. Anything that is not one of the program's own
// options (--help, --version, --export FILE) is left to the window: a folder to work in, or
// Qt's own options.
CommandLine parseCommandLine(const QStringList &args);

QString usageText();
QString versionText();

// What the window makes at start-up, Ctrl+F5 and F5 through the built-in engine, written to
// file: as .docx, .pdf or .odt by its extension. The settings and the section files are those
// of the current folder. A running QApplication is needed, no display. A failure throws
// zenir::Error with the reason; an existing file is replaced only by a whole new one.
void exportReviewToFile(const QString &file);

// The export of the command line, from the arguments of main() to the exit status: 0 when
// the file is written, 1 with the reason on standard error when it is not.
int runCommandLineExport(int &argc, char **argv, const QString &file);

} // namespace zenir
