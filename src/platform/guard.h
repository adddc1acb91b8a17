#pragma once

#include <QString>
#include <functional>

namespace zenir {

// The application's title: the task-bar text and the caption of the error box.
QString applicationTitle();

// The text the error box shows: a full stop is added when the last character
// sorts above the full stop.
QString errorBoxText(const QString &text);

// Runs one command or event handler. An error ends it and is shown in the error box;
// the program goes on. Answers whether the handler ran to its end.
bool guarded(const std::function<void()> &handler);

} // namespace zenir
