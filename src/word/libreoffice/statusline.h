#pragma once

#include <QString>
#include <functional>

class QMainWindow;

namespace zenir {

struct LibreOfficeStart;

// A status callback for LibreOfficeStart::status that shows the text in the window's
// status line. A window without one gets it for the time being: an empty text clears
// the message and takes away a status line that was made for it.
std::function<void(const QString &)> statusLineOf(QMainWindow *window);

// Fills start.status, start.cancelled and start.fellBack for a main window: the status line
// tells that the office starts (or works on a slow command) and, when that takes longer than
// a moment, a modal progress dialog offers "Отмена" (its Escape and close box too) to abandon
// it; a fall-back to the built-in editor is told in the status line.
void showStartIn(LibreOfficeStart &start, QMainWindow *window);

// Tells text in the window's status line and in a modal box with «Отмена» (its Escape and
// close box too), asking answered() every half second, until it answers true: true then,
// false when the user cancels first. For ExitActions::waitForAnswer.
bool waitForAnswerIn(QMainWindow *window, const QString &text,
                     const std::function<bool()> &answered);

} // namespace zenir
