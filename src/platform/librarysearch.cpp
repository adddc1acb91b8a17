#include "platform/librarysearch.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zenir {

void restrictLibrarySearch()
{
#ifdef _WIN32
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
#endif
}

} // namespace zenir
