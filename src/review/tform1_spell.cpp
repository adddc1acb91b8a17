// The spelling commands of the main window.
#include "review/spelling.h"
#include "review/tform1.h"
#include "spell/speller.h"

namespace zenir {

void TForm1::startSpelling()
{
    connect(m_spelling, &Spelling::loaded, this, &TForm1::showSpellingState);
    m_spelling->start(dictionaryFolder(), startDirFile(m_state, QStringLiteral("Zenir.dic")));
    showSpellingState();
}

void TForm1::showSpellingState()
{
    showUnavailable("SpellCheck", m_spelling->unavailableReason());
}

} // namespace zenir
