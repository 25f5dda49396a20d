#include "printing/PdfOutline.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <optional>
#include <stdexcept>

#include "catalogue/file/FileIo.h"

namespace kwo::printing {
namespace {

// qpdf's output into a descriptor, every write checked: a failed one throws FileError, which
// ends QPDFWriter's writing.
class DescriptorPipeline : public Pipeline {
  public:
    explicit DescriptorPipeline(int fd) : Pipeline("index PDF", nullptr), fd_(fd) {}

    void write(unsigned char const* data, size_t length) override {
        WriteFully(SystemFileIo(), fd_, data, length);
    }
    void finish() override {}

  private:
    int fd_;
};

QPDFObjectHandle Name(const char* name) {
    return QPDFObjectHandle::newName(name);
}

// The outline's dictionaries: a root, and an item for each entry under it or under the section
// before it, linked as the PDF format links them (parent, first and last child, previous and
// next sibling, and the count of children: negative, so that a section opens closed).
void AddOutline(QPDF& pdf, const std::vector<OutlineEntry>& outline) {
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    QPDFObjectHandle root = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    root.replaceKey("/Type", Name("/Outlines"));
    std::vector<QPDFObjectHandle> items;
    std::vector<std::vector<std::size_t>> children(outline.size() + 1);  // the last: the root's
    std::optional<std::size_t> section;
    for (std::size_t n = 0; n < outline.size(); ++n) {
        const OutlineEntry& entry = outline[n];
        const auto page = static_cast<std::size_t>(entry.page);
        if (page >= pages.size()) {
            throw std::runtime_error("an outline entry names a page the PDF does not have");
        }
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entry.title.toStdString()));
        QPDFObjectHandle destination = QPDFObjectHandle::newArray();
        destination.appendItem(pages[page].getObjectHandle());
        destination.appendItem(Name("/XYZ"));
        destination.appendItem(QPDFObjectHandle::newNull());
        destination.appendItem(QPDFObjectHandle::newReal(entry.topPoints, 1));
        destination.appendItem(QPDFObjectHandle::newNull());
        item.replaceKey("/Dest", destination);
        const bool under = entry.level == 1 && section.has_value();
        item.replaceKey("/Parent", under ? items[*section] : root);
        std::vector<std::size_t>& siblings = under ? children[*section] : children.back();
        if (!siblings.empty()) {
            item.replaceKey("/Prev", items[siblings.back()]);
            items[siblings.back()].replaceKey("/Next", item);
        }
        siblings.push_back(n);
        items.push_back(item);
        if (!under) {
            section = n;
        }
    }
    const auto link = [&items](QPDFObjectHandle& parent, const std::vector<std::size_t>& under,
                               bool closed) {
        if (under.empty()) {
            return;
        }
        parent.replaceKey("/First", items[under.front()]);
        parent.replaceKey("/Last", items[under.back()]);
        const auto count = static_cast<long long>(under.size());
        parent.replaceKey("/Count", QPDFObjectHandle::newInteger(closed ? -count : count));
    };
    link(root, children.back(), false);
    for (std::size_t n = 0; n < items.size(); ++n) {
        link(items[n], children[n], true);
    }
    QPDFObjectHandle catalogue = pdf.getRoot();
    catalogue.replaceKey("/Outlines", root);
    catalogue.replaceKey("/PageMode", Name("/UseOutlines"));
}

}  // namespace

// The first run's document, with its title and creator, takes the pages of the others; they
// stay open until the whole is written, which reads their streams.
struct PdfJoin::Documents {
    std::optional<QPDF> whole;
    std::vector<std::unique_ptr<QPDF>> others;
};

PdfJoin::PdfJoin() : documents_(std::make_unique<Documents>()) {}
PdfJoin::~PdfJoin() = default;

void PdfJoin::Add(const std::string& qtPdf) {
    if (!documents_->whole) {
        documents_->whole.emplace();
        documents_->whole->processFile(qtPdf.c_str());
        return;
    }
    documents_->others.push_back(std::make_unique<QPDF>());
    documents_->others.back()->processFile(qtPdf.c_str());
    QPDFPageDocumentHelper pages(*documents_->whole);
    for (QPDFPageObjectHelper& page :
         QPDFPageDocumentHelper(*documents_->others.back()).getAllPages()) {
        pages.addPage(page, false);
    }
}

void PdfJoin::Write(int fd, const std::vector<OutlineEntry>& outline) {
    if (!documents_->whole) {
        throw std::runtime_error("an index PDF needs pages");
    }
    QPDF& pdf = *documents_->whole;
    if (!outline.empty()) {
        AddOutline(pdf, outline);
    }
    DescriptorPipeline out(fd);
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&out);
    // The runs' streams as they were compressed, not a second time.
    writer.setStreamDataMode(qpdf_s_preserve);
    // The pages' small objects (each page's dictionary, its resources) compressed together, in
    // object streams (PDF 1.5): a twentieth less at no cost in time.
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setDeterministicID(true);
    writer.write();
}

}  // namespace kwo::printing
