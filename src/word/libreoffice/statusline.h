#pragma once

#include <QString>
#include <functional>

class QMainWindow;

namespace zenir {

// A status callback for LibreOfficeStart::status that shows the text in the window's
// status line. A window without one gets it for the time being: an empty text clears
// the message and takes away a status line that was made for it.
std::function<void(const QString &)> statusLineOf(QMainWindow *window);

} // namespace zenir
