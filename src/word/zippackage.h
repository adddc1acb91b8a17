#pragma once

#include <QByteArray>
#include <initializer_list>

namespace zenir {

// One file of a .docx or .odt package.
struct PackagePart
{
    const char *name; // UTF-8
    QByteArray bytes;
    bool compressed; // deflated at level 6, else stored
};

// The ZIP archive of the parts, in the order given: no ZIP64, no data descriptors, no extra
// fields, so that a stored first part's name and bytes start at offset 30 (ODF's mimetype).
// Throws zenir::Error when zlib fails or the archive would pass ZIP's 32-bit limits.
QByteArray zipPackage(std::initializer_list<PackagePart> parts);

} // namespace zenir
