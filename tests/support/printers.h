#pragma once

#include "platform/fixedtext.h"

#include <QString>

#include <ostream>

namespace zenir {

// Test failures print code-page texts readably.
template <qsizetype N> void PrintTo(const FixedText<N> &text, std::ostream *os)
{
    *os << '"' << text.bytes().toStdString() << '"';
}

} // namespace zenir

// Qt's texts as UTF-8 (found by argument lookup in the global namespace, where QString is).
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
