#pragma once

#include <QString>
#include <memory>
#include <string>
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

// The pages that Qt's PDF writer wrote, in runs each whole in a file of its own, joined as one
// PDF through qpdf with an outline added (Qt writes no outline of its own): the runs' pages,
// fonts and content streams as they are, the first run's title and creator, and a document
// catalogue that names the outline, opened beside the pages. Each run's pages are taken as soon
// as it is painted, in the order of the pages, while later runs are still being painted; only
// the writing waits for the last. Every write is checked: a failed one throws FileError with the
// reason ("Disk full"). A file qpdf cannot read throws std::runtime_error. One thread uses it.
class PdfJoin {
  public:
    PdfJoin();
    ~PdfJoin();
    PdfJoin(const PdfJoin&) = delete;
    PdfJoin& operator=(const PdfJoin&) = delete;

    // The pages of the next run (the first's document is the whole's).
    void Add(const std::string& qtPdf);
    void Write(int fd, const std::vector<OutlineEntry>& outline);

  private:
    struct Documents;
    std::unique_ptr<Documents> documents_;
};

}  // namespace kwo::printing
