// The word-processor commands of the main window.
#include "platform/delay.h"
#include "platform/windowsweep.h"
#include "review/tform1.h"
#include "word/builtinwordbasic.h"
#include "word/documentwindow.h"
#include "word/exitsequence.h"
#include "word/export.h"
#include "word/libreoffice/libreofficeengine.h"
#include "word/libreoffice/statusline.h"
#include "word/wordbasicfactory.h"

namespace zenir {
namespace {

// The engines behind "Word.Basic": the built-in one shows its documents in a window of the
// program's own; LibreOffice Writer reports its (slow) start in the main window's status line.
void installWordEngines(QMainWindow *statusWindow)
{
    DocumentWindow::install();
    const auto builtin = [] { return WordBasicRef(std::make_shared<BuiltinWordBasic>()); };
    for (const WordEngine engine : {WordEngine::LibreOffice, WordEngine::Auto}) {
        registerWordEngine(engine == WordEngine::Auto ? "auto" : "libreoffice", [=] {
            LibreOfficeStart start;
            start.status = statusLineOf(statusWindow);
            return createWordBasicForEngine(engine, builtin, start);
        });
    }
}

QByteArray engineName(const Text255 &setting)
{
    switch (wordEngineFromSetting(setting.bytes())) {
    case WordEngine::Builtin:
        return builtinEngineName;
    case WordEngine::LibreOffice:
        return "libreoffice";
    case WordEngine::Auto:
        break;
    }
    return "auto";
}

} // namespace

void TForm1::Run_MS_Word()
{
    static const bool installed = (installWordEngines(this), true);
    Q_UNUSED(installed);
    selectWordEngine(engineName(m_state.WordEngine));
    exportReview(m_state, *this);
}

void TForm1::FormClose(bool &close)
{
    const auto sweep = m_windowSweep ? m_windowSweep : EnumAllWindowsAndTerminateMSW;
    close = runExitSequence(m_state, *this,
                            {[this] { WriteConfig(); }, sweep, [](int ms) { Delay(ms); }});
}

} // namespace zenir
