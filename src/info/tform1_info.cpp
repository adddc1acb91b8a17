// The information commands of the main window.
#include "info/aboutbox.h"
#include "info/helpwindow.h"
#include "info/systeminfo.h"
#include "platform/dialogs.h"
#include "review/tform1.h"

#include <QScreen>

namespace zenir {

void TForm1::ShowAboutWindow()
{
    ShowAboutBox();
}

void TForm1::HelpMe()
{
#ifdef Q_OS_WIN
    // Windows opens the text with the shell, whose editor reads the system's own code page.
    dialogs().openWithShell(helpFileUrl(m_state));
#else
    // Shown in a window of the program's own: the file is Windows-1251, which the desktop's
    // viewers would not read as such.
    showHelpFile(this, helpFileUrl(m_state).toLocalFile());
#endif
}

void TForm1::AboutSystem()
{
    // The screen's size in device pixels, as the system reports it.
    const QScreen *s = screen();
    const QSize size =
        s ? (QSizeF(s->geometry().size()) * s->devicePixelRatio()).toSize() : QSize();
    showSystemInformation(m_state, size);
}

} // namespace zenir
