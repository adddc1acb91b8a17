#pragma once

namespace zenir {

// Gives the application the system's style, with one difference: the arrow a menu bar shows
// when its menus do not fit is read as the PNG it is. Qt's own style reads it with the image
// format guessed, which loads every image-format plugin of the system at each start, a few
// per cent of the start-up time, for an arrow that is seldom shown. Call before the first
// window is made. On Windows the system's style stays as it is.
void installAppStyle();

} // namespace zenir
