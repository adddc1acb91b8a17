// The spelling commands of the main window.
#include "review/tform1.h"
#include "spell/speller.h"
#include "review/spelling.h"

#include <QAction>

namespace zenir {

void TForm1::startSpelling()
{
    connect(m_spelling, &Spelling::loaded, this, &TForm1::showSpellingState);
    m_spelling->start(dictionaryFolder(), startDirFile(m_state, QStringLiteral("Zenir.dic")));
    showSpellingState();
}

void TForm1::showSpellingState()
{
    // Without a dictionary the item stays, greyed, and says why; its check mark still shows
    // the setting, which is kept for a run with a dictionary.
    QAction *item = action("SpellCheck");
    const QString reason = m_spelling->unavailableReason();
    item->setEnabled(reason.isEmpty());
    item->setToolTip(reason);
    item->setStatusTip(reason);
}

} // namespace zenir
