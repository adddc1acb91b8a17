#pragma once

#include <QString>

namespace zenir {

// A file the program would run as its own code (a module): its path with links resolved,
// which is the one to load, or why it cannot be trusted. It can when the file and every
// folder above it belong to root or to the user and nobody else may write to them, so that
// no other account can put another file in its place.
struct TrustedFile
{
    QString path;    // links resolved; empty when problem is set
    QString problem; // in Russian, naming the file or folder; empty: trusted
};

TrustedFile trustedFile(const QString &path);

} // namespace zenir
