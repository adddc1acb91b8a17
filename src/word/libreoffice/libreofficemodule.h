#pragma once

// The one entry point of the LibreOffice engine module (a shared library loaded at run
// time, so that the program builds and runs without LibreOffice). Shared by the module
// and by the loader in the program.

namespace zenir {
class WordBasic;
}

// Bumped whenever this structure or the meaning of a field changes.
#define ZENIR_LIBREOFFICE_ABI 2

extern "C" {

struct ZenirLibreOfficeStart
{
    int abi;                // ZENIR_LIBREOFFICE_ABI
    const char *programDir; // UTF-8 folder of soffice; null or empty: the one built against
    const char *profileUrl; // UTF-8 file URL of the user profile; null or empty: the user's own
    const char *pipeName;   // UTF-8 name of the pipe the office accepts on; never empty
    int headless;           // non-zero: no windows at all (tests)
    int timeoutMs;          // how long the office may take to answer
    // Called again and again while the office starts: it waits a little, letting the
    // caller's windows repaint, and answers 0 when the start is to be abandoned.
    int (*pump)(void *context);
    void *pumpContext;
};

// Starts an office, connects to it and answers a WordBasic object that owns the
// connection (delete it through the WordBasic interface). Throws zenir::Error with the
// reason when the office cannot be started or reached.
typedef zenir::WordBasic *(*ZenirCreateLibreOfficeWordBasic)(const ZenirLibreOfficeStart *start);
}

#define ZENIR_LIBREOFFICE_FACTORY "zenirCreateLibreOfficeWordBasic"
