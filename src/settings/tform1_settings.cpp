// The settings commands of the main window. Built by the settings work.
#include "review/tform1.h"

namespace zenir {

void TForm1::ReadConfig() {}
void TForm1::WriteConfig() {}
void TForm1::UseConfig() {}
void TForm1::SetFonts() {}
void TForm1::SelectFont() {}
void TForm1::Str_Space_10() {}
void TForm1::Str_Space_15() {}
void TForm1::Str_Space_20() {}
void TForm1::AutoPeren() {}
void TForm1::MSW_FullScreen() {}
void TForm1::AutoExtMacrosOnLoad() {}
void TForm1::Save_Config() {}
void TForm1::Open_Config() {}

} // namespace zenir
