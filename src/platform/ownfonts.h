#pragma once

#include <QStringList>

namespace zenir {

// On Windows, has Qt draw text with FreeType, as on Linux, unless QT_QPA_PLATFORM chooses
// otherwise: the same glyph advances, so the same line breaks, and PDFs that keep the faces
// apart (with Qt's GDI font engine a family's faces may share one name, under Wine they do,
// and the PDF then embeds one face for all its text). Call before the QGuiApplication is made.
void chooseFontEngine();

// Liberation Serif and Liberation Sans, the metric twins of Times New Roman and Arial, are
// carried inside the Windows program: registered as the application's own fonts and put in
// the place of Times New Roman and Arial where the system has not got them, so that the page,
// its line breaks and its PDF are the same as on Linux. Elsewhere the system's fonts serve
// (fonts-liberation2) and nothing is done. Call once the QGuiApplication exists; a second
// call does nothing. Returns the families registered.
QStringList installOwnFonts();

} // namespace zenir
