// The information commands of the main window.
#include "info/aboutbox.h"
#include "info/systeminfo.h"
#include "review/tform1.h"

#include <QScreen>

namespace zenir {

void TForm1::ShowAboutWindow()
{
    ShowAboutBox();
}

void TForm1::HelpMe()
{
    openHelp(m_state);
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
