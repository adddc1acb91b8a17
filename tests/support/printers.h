#pragma once

#include "platform/fixedtext.h"

#include <ostream>

namespace zenir {

// Test failures print code-page texts readably.
template <qsizetype N> void PrintTo(const FixedText<N> &text, std::ostream *os)
{
    *os << '"' << text.bytes().toStdString() << '"';
}

} // namespace zenir
