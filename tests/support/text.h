#pragma once

#include <QString>

namespace zenir {

// A QString of a UTF-16 literal, for Cyrillic text in tests: u(u"Строка").
inline QString u(const char16_t *s)
{
    return QString::fromUtf16(s);
}

} // namespace zenir
