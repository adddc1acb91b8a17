#pragma once

#include "word/wordbasic.h"

#include <QByteArray>
#include <functional>

// How a new WordBasic instance comes into being.
//
// createWordBasic("Word.Basic") makes a new instance through the engine chosen for the
// process. Engines are registered by name; "builtin" (our own document window, see
// builtinwordbasic.h) is registered from the start and chosen by default. Another engine
// registers itself with registerWordEngine() and is chosen with selectWordEngine().
//
// setWordEngineFactory() puts one factory in front of the choice, whatever it is: tests
// install their recording engine this way (RecordingWordEngine does it for them). An empty
// function removes it again.
//
// A factory reports a failed creation by throwing zenir::Error; a factory that answers
// nothing counts as failed too.
namespace zenir {

using WordEngineFactory = std::function<WordBasicRef()>;

// The engine names of this program: "builtin" and "settings" (the main window registers the
// engine that the settings name before each export).
inline constexpr char builtinEngineName[] = "builtin";

void registerWordEngine(const QByteArray &name, WordEngineFactory factory);
bool hasWordEngine(const QByteArray &name);
// The name need not be registered yet; creating through an unknown engine fails.
void selectWordEngine(const QByteArray &name);
QByteArray selectedWordEngine();

void setWordEngineFactory(WordEngineFactory factory);

// A new instance for the program identifier "Word.Basic" (compared without case).
// Any other identifier, an unknown engine or a failing engine throws zenir::Error.
WordBasicRef createWordBasic(const QByteArray &programId);

} // namespace zenir
