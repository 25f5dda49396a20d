#pragma once

#include <string>

namespace kwo::printing {

// Rewrites the text of a PDF that Qt's PDF writer wrote, in place, so that it takes less room
// and shows the same: Qt sets every glyph on its own ("19.71875 0 Td <0005> Tj"), and each run
// of glyphs on one line becomes one array of them ("[<00050014>-0.38<0004>] TJ"), every glyph
// where it stood to a hundred-thousandth of an em. Throws what qpdf throws.
void CompactQtText(const std::string& path);

}  // namespace kwo::printing
