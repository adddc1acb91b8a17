#pragma once

namespace zenir {

// Called first in main(). On Windows, libraries loaded from then on are looked for in
// System32 and the program's own folder only: never in the current folder (a review folder
// from elsewhere, a download folder) nor on PATH. Elsewhere the loader looks in the system's
// folders and the program's run path only, and there is nothing to do.
void restrictLibrarySearch();

} // namespace zenir
