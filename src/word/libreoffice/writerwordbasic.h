#pragma once

#include "word/wordbasic.h"

#include <QString>
#include <functional>
#include <memory>

namespace zenir::lo {

struct StartOptions
{
    QString programDir; // where soffice lives
    QString profileUrl; // empty: the user's own profile
    QString pipeName;
    bool headless = false;
    int timeoutMs = 30000;
    // Called again and again while the office starts; it waits a little (letting windows
    // repaint) and answers false when the start is to be abandoned.
    std::function<bool()> pump;
};

// Starts an office as the options say and answers a WordBasic object that carries the
// commands out on a Writer document of that office. Throws Error when it cannot start.
std::unique_ptr<WordBasic> startWriterWordBasic(const StartOptions &options);

} // namespace zenir::lo
