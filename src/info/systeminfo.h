#pragma once

#include "platform/systemfacts.h"

#include <QByteArray>
#include <QSize>
#include <QUrl>

namespace zenir {

struct ReviewState;
class WordBasic;

// The developer's web address: the About box shows it and a click on it opens it.
inline constexpr char developerWebAddress[] = "http://zenir.example.org";

// The help text, in the start directory.
inline constexpr char helpFileName[] = "Read_Me.txt";

// "Версия    <name> ' <major>.<minor>", or the minor number alone from 95 on.
QByteArray versionLine(const SystemVersion &version);

// Bytes as whole kibibytes, the nearest one (a half rounds up), in decimal.
QByteArray kibibytesText(quint64 bytes);

// "Всего физической памяти <T> Кбайт (еще доступно <A>)" with T and A in kibibytes.
QByteArray memoryLine(const MemoryStatus &memory);

// The word processor's version (AppInfo 2), then its environment (AppInfo 1),
// then the screen size, separated by LF CR breaks. Code-page text.
QByteArray systemInformation(WordBasic &word, QSize screen);

// Beeps when no word processor has been started yet; otherwise shows the system
// information in an information box.
void showSystemInformation(const ReviewState &state, QSize screen);

// StartDir + separator + "Read_Me.txt", as a file URL.
QUrl helpFileUrl(const ReviewState &state);

// Asks the shell to open the developer's web address.
void openDeveloperSite();

} // namespace zenir
