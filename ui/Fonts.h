#pragma once

#include <QFont>

namespace kwo {

// The program draws every text in a face it names itself, so that it looks and measures the
// same on every machine, whatever the desktop's own font is: Liberation Sans, which has Arial's
// metrics, stands in for the window's Arial and MS Sans Serif; DejaVu Sans, then any sans-serif
// face, where it is missing. A font of that face, `pixels` high.
QFont PixelFont(int pixels, bool bold = false, bool italic = false);

// The narrow cut of that face, for a text that would not fit its place in the regular one.
QFont NarrowPixelFont(int pixels);

// The desktop's icon-title font: that face, 11 pixels high, as the icon-title font was.
QFont DesktopFont();

// Makes DesktopFont the application's font, for menus, message boxes and dialogs.
void UseProgramFonts();

}  // namespace kwo
