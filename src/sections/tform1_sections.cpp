// The section commands of the main window. Built by the sections work.
#include "review/tform1.h"

namespace zenir {

void TForm1::LoadToMemo() {}
void TForm1::SaveFromMemo() {}
void TForm1::CutToClipboard() {}
void TForm1::CopyToClipboard() {}
void TForm1::PasteFromClipboard() {}
void TForm1::UndoCurrentMemo() {}
void TForm1::ExtendMacrosForCurrentMemo() {}
void TForm1::ExtendAllMacros() {}
void TForm1::Edit_Head_Foot(QObject *) {}

} // namespace zenir
