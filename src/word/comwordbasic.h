#pragma once

#include "word/wordbasic.h"

#include <QByteArray>

// The WordBasic layer over the real "Word.Basic" automation object (Windows only): every
// command goes by name through IDispatch, late bound, as Word's automation expects.
namespace zenir {

// Whether the program identifier is registered with COM on this machine.
bool comClassRegistered(const QByteArray &programId);

// A new instance of the program identifier (a local server or an in-process one).
// Throws Error with the system's text when it cannot be created.
WordBasicRef createComWordBasic(const QByteArray &programId);

} // namespace zenir
