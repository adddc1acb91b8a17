// The word-processor commands of the main window. Built by the export and closing work.
#include "review/tform1.h"

namespace zenir {

void TForm1::Run_MS_Word() {}
void TForm1::FormClose(bool &) {}

} // namespace zenir
