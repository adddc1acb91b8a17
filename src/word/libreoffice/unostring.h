#pragma once

// Text between Qt and the office: both hold UTF-16, so it is copied as it is.
#include <QString>
#include <rtl/ustring.hxx>

namespace zenir::lo {

inline rtl::OUString toOUString(const QString &s)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), sal_Int32(s.size()));
}

inline QString toQString(const rtl::OUString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getStr()), s.getLength());
}

} // namespace zenir::lo
