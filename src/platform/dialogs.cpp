/*
 * Keeps the Dialogs pointer in use without owning it; asking before one is set throws Error.
 */
#include "platform/dialogs.h"

#include "platform/error.h"

namespace zenir {
namespace {
Dialogs *g_dialogs = nullptr;
}

Dialogs &dialogs()
{
    if (!g_dialogs)
        throw Error(QStringLiteral("No dialogs are available"));
    return *g_dialogs;
}

void setDialogs(Dialogs *dialogs)
{
    g_dialogs = dialogs;
}

} // namespace zenir
