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
    const QScreen *s = screen();
    showSystemInformation(m_state, s ? s->geometry().size() : QSize());
}

} // namespace zenir
