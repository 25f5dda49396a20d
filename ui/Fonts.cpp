/*
 * Builds the program's fonts from one list of families, with sizes in pixels so that the text does
 * not grow with the screen's resolution setting.
 */
#include "ui/Fonts.h"

#include <QApplication>
#include <QStringList>

namespace kwo {
namespace {

constexpr int DesktopFontPixels = 11;

// The faces that stand in for the original's: fonts-liberation, then fonts-dejavu-core.
QStringList StandInFamilies() {
    return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

}  // namespace

QFont PixelFont(int pixels, bool bold, bool italic) {
    QFont font;
    font.setFamilies(StandInFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont NarrowPixelFont(int pixels) {
    QFont font = PixelFont(pixels);
    QStringList families = StandInFamilies();
    // The narrow face goes first and the regular ones stay behind it, so without it the text is
    // still drawn, though wider.
    families.prepend(QStringLiteral("Liberation Sans Narrow"));
    font.setFamilies(families);
    return font;
}

QFont DesktopFont() {
    return PixelFont(DesktopFontPixels);
}

void UseProgramFonts() {
    QApplication::setFont(DesktopFont());
}

}  // namespace kwo
