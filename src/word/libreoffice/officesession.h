#pragma once

#include "word/libreoffice/libreofficemodule.h"
#include "word/wordbasic.h"

#include <QString>
#include <functional>

namespace zenir {

struct LibreOfficeStart;

// How long the program waits for the office before it ends the office's processes.
namespace officeBounds {
inline constexpr int commandMs = 5000; // one command...
inline constexpr int perKilobyteMs = 20; // ...and this for each KB of typed text it sends
inline constexpr int endMs = 15000;      // an office quits (FileExit, or a kept one at the end)
// A new document (FileNew): an office's first one loads Writer itself, which on a fresh profile
// takes as long as a start.
inline constexpr int newDocumentMs = 30000;
}

// Whether the program waits for the office now (a start or a command). While it does, the
// windows repaint and their menus answer; a second export or the exit must not begin then.
bool officeBusy();

// Makes the module's object on a worker thread of its own and answers a WordBasic object
// whose every call runs there while the calling thread waits in events, within a bound.
// A start or command that does not answer in time, or that the user cancels (start.cancelled),
// ends the processes that the start of that office made, and fails with a Russian text.
// With start.keepOffice, FileExit leaves the office running and the next start takes it
// instead of starting another. pipeName is the pipe a new office accepts on.
WordBasicRef startOfficeSession(ZenirCreateLibreOfficeWordBasic create,
                                const LibreOfficeStart &start, const QString &pipeName);

// Ends the office kept for the next export, if any, and waits (within bounds) for every
// office's worker to finish; called when the program ends.
void endOfficeWork();

} // namespace zenir
