// The word-processor commands of the main window.
#include "platform/delay.h"
#include "platform/windowsweep.h"
#include "review/tform1.h"
#include "word/documentwindow.h"
#include "word/exitsequence.h"
#include "word/export.h"

namespace zenir {

void TForm1::Run_MS_Word()
{
    // The built-in engine shows its documents in a window of the program's own.
    static const bool windowInstalled = (DocumentWindow::install(), true);
    Q_UNUSED(windowInstalled);
    exportReview(m_state, *this);
}

void TForm1::FormClose(bool &close)
{
    const auto sweep = m_windowSweep ? m_windowSweep : EnumAllWindowsAndTerminateMSW;
    close = runExitSequence(m_state, *this, {[this] { WriteConfig(); }, sweep, [](int ms) { Delay(ms); }});
}

} // namespace zenir
