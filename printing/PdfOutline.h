#pragma once

#include <QIODevice>
#include <QString>
#include <vector>

namespace kwo::printing {

// One entry of a PDF's outline (the bookmarks a reader's sidebar shows): a section of the index
// or a letter heading in it, and where on which page it stands.
struct OutlineEntry {
    QString title;
    int level = 0;         // 0 a section; 1 a letter heading under the section before it
    int page = 0;          // from 0
    double topPoints = 0;  // from the foot of the page, in points, as a PDF places things
};

// Adds the outline to a PDF that Qt's PDF writer has written whole into `file` (open for reading
// and writing), as an incremental update appended to it: a catalogue that names the outline, the
// outline's entries, and a cross-reference section for them, as the PDF format provides. Qt
// writes no outline of its own. False, with the file as it was, when it is not laid out as Qt
// lays out its PDFs.
bool AppendOutline(QIODevice& file, const std::vector<OutlineEntry>& outline);

}  // namespace kwo::printing
