// The information commands of the main window. Built by the information work.
#include "review/tform1.h"

namespace zenir {

void TForm1::ShowAboutWindow() {}
void TForm1::HelpMe() {}
void TForm1::AboutSystem() {}

} // namespace zenir
