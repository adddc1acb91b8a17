#pragma once

#include "word/wordbasic.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace zenir {

// How the LibreOffice engine starts its office.
struct LibreOfficeStart
{
    QString profileUrl;    // file URL of a profile folder; empty: the user's own profile
    bool headless = false; // no windows at all (tests and benchmarks)
    QString pipeName;      // the pipe the office accepts on; empty: a fresh name
    QString programDir;    // folder of soffice; empty: the installation the engine was built for
    int timeoutMs = 60000; // a first start with a new profile takes seconds
    // Told a text while the office starts and an empty text when it is done; see
    // statusLineOf() for a main window's status line.
    std::function<void(const QString &)> status;
};

// Loads the engine module and starts LibreOffice Writer behind a new WordBasic object.
// While the office starts, the wait cursor shows and the windows repaint (user input waits).
// Throws Error when the module is missing or the office cannot be started.
WordBasicRef createLibreOfficeWordBasic(const LibreOfficeStart &start = {});

// Whether the engine module exists and loads (it is built only with the LibreOffice SDK,
// and it needs LibreOffice's libraries). On false, reason tells why.
bool libreOfficeEngineLoads(QString *reason = nullptr);

enum class WordEngine { Auto, LibreOffice, Builtin };

// "libreoffice" and "builtin" in any letter case; anything else counts as "auto".
WordEngine wordEngineFromSetting(const QByteArray &value);

// The engine that serves an export: Builtin calls createBuiltin; LibreOffice starts
// LibreOffice and throws when it cannot; Auto starts LibreOffice when it can and falls
// back to createBuiltin otherwise.
WordBasicRef createWordBasicForEngine(WordEngine engine,
                                      const std::function<WordBasicRef()> &createBuiltin,
                                      const LibreOfficeStart &start = {});

} // namespace zenir
