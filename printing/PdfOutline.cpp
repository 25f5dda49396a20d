#include "printing/PdfOutline.h"

#include <QByteArray>
#include <QRegularExpression>
#include <optional>

namespace kwo::printing {
namespace {

// The last bytes of the file, where its trailer lies.
QByteArray Tail(QIODevice& file, qint64 bytes) {
    const qint64 size = file.size();
    const qint64 from = std::max<qint64>(0, size - bytes);
    file.seek(from);
    return file.read(size - from);
}

std::optional<qint64> Number(const QByteArray& text, const char* pattern) {
    const QRegularExpressionMatch match =
        QRegularExpression(QString::fromLatin1(pattern)).match(QString::fromLatin1(text));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 number = match.captured(1).toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

// The object at the offset, up to its "endobj".
QByteArray ObjectAt(QIODevice& file, qint64 offset, qint64 most) {
    file.seek(offset);
    QByteArray text = file.read(most);
    const qsizetype end = text.indexOf("endobj");
    return end < 0 ? QByteArray() : text.left(end);
}

// Where the object of that number lies, from the cross-reference table at `xref`: Qt writes one
// table of one section from object 0.
std::optional<qint64> OffsetOf(QIODevice& file, qint64 xref, qint64 object) {
    file.seek(xref);
    const QByteArray head = file.read(64);
    const qsizetype entries = head.indexOf('\n', head.indexOf('\n') + 1) + 1;
    if (!head.startsWith("xref") || entries <= 0) {
        return std::nullopt;
    }
    file.seek(xref + entries + object * 20);
    bool ok = false;
    const qint64 offset = file.read(10).toLongLong(&ok);
    return ok ? std::optional(offset) : std::nullopt;
}

// A text as a PDF string in UTF-16, so that any letter shows.
QByteArray PdfText(const QString& text) {
    QByteArray hex = "<FEFF";
    for (const QChar c : text) {
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    }
    return hex + ">";
}

}  // namespace

bool AppendOutline(QIODevice& file, const std::vector<OutlineEntry>& outline) {
    if (outline.empty()) {
        return true;
    }
    const QByteArray tail = Tail(file, 4096);
    const std::optional<qint64> startxref = Number(tail, "startxref\\s+(\\d+)\\s+%%EOF\\s*$");
    const std::optional<qint64> size = Number(tail, "/Size\\s+(\\d+)");
    const std::optional<qint64> root = Number(tail, "/Root\\s+(\\d+)\\s+0\\s+R");
    const std::optional<qint64> info = Number(tail, "/Info\\s+(\\d+)\\s+0\\s+R");
    if (!startxref || !size || !root) {
        return false;
    }
    const std::optional<qint64> catalogueAt = OffsetOf(file, *startxref, *root);
    if (!catalogueAt) {
        return false;
    }
    const QByteArray catalogue = ObjectAt(file, *catalogueAt, 4096);
    const std::optional<qint64> pagesObject = Number(catalogue, "/Pages\\s+(\\d+)\\s+0\\s+R");
    const std::optional<qint64> pagesAt =
        pagesObject ? OffsetOf(file, *startxref, *pagesObject) : std::nullopt;
    if (!pagesAt) {
        return false;
    }
    // The page objects, in order: Qt lists every page in one /Kids array.
    const QByteArray pages = ObjectAt(file, *pagesAt, 64 + 16 * (*size));
    const qsizetype kidsFrom = pages.indexOf("/Kids");
    const qsizetype kidsTo = pages.indexOf(']', kidsFrom);
    if (kidsFrom < 0 || kidsTo < 0 || !pages.contains("/Type /Pages\n/Kids")) {
        return false;
    }
    std::vector<QByteArray> kids;
    const QRegularExpression reference(QStringLiteral("(\\d+)\\s+0\\s+R"));
    for (const QRegularExpressionMatch& kid :
         reference.globalMatch(QString::fromLatin1(pages.mid(kidsFrom, kidsTo - kidsFrom)))) {
        kids.push_back(kid.captured(1).toLatin1());
    }

    // The new objects: the outline's root, then its entries; the catalogue again, naming it.
    const qint64 first = *size;
    const qint64 rootItem = first;
    std::vector<qint64> parent(outline.size());
    std::vector<std::optional<std::size_t>> previous(outline.size());
    std::vector<std::optional<std::size_t>> next(outline.size());
    std::vector<std::vector<std::size_t>> children(outline.size() + 1);  // the last: the root's
    std::optional<std::size_t> section;
    for (std::size_t n = 0; n < outline.size(); ++n) {
        const bool under = outline[n].level == 1 && section.has_value();
        std::vector<std::size_t>& siblings = under ? children[*section] : children.back();
        parent[n] = under ? first + 1 + static_cast<qint64>(*section) : rootItem;
        if (!siblings.empty()) {
            previous[n] = siblings.back();
            next[siblings.back()] = n;
        }
        siblings.push_back(n);
        if (!under) {
            section = n;
        }
    }
    const auto object = [first](std::size_t n) {
        return QByteArray::number(first + 1 + static_cast<qint64>(n)) + " 0 R";
    };
    QByteArray update = "\n";
    const qint64 end = file.size();
    std::vector<std::pair<qint64, qint64>> written;  // object, offset
    const auto put = [&](qint64 number, const QByteArray& body) {
        written.emplace_back(number, end + update.size());
        update += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    const std::vector<std::size_t>& top = children.back();
    put(rootItem, "<<\n/Type /Outlines\n/First " + object(top.front()) + "\n/Last " +
                      object(top.back()) + "\n/Count " + QByteArray::number(top.size()) + "\n>>");
    for (std::size_t n = 0; n < outline.size(); ++n) {
        const OutlineEntry& entry = outline[n];
        const auto page = static_cast<std::size_t>(entry.page);
        if (page >= kids.size()) {
            return false;
        }
        QByteArray item = "<<\n/Title " + PdfText(entry.title) + "\n/Parent " +
                          QByteArray::number(parent[n]) + " 0 R\n/Dest [" + kids[page] +
                          " 0 R /XYZ null " + QByteArray::number(entry.topPoints, 'f', 1) +
                          " null]";
        if (previous[n]) {
            item += "\n/Prev " + object(*previous[n]);
        }
        if (next[n]) {
            item += "\n/Next " + object(*next[n]);
        }
        if (!children[n].empty()) {
            item += "\n/First " + object(children[n].front()) + "\n/Last " +
                    object(children[n].back()) + "\n/Count -" +
                    QByteArray::number(children[n].size());  // closed at first
        }
        put(first + 1 + static_cast<qint64>(n), item + "\n>>");
    }
    put(*root, "<<\n/Type /Catalog\n/Pages " + QByteArray::number(*pagesObject) +
                   " 0 R\n/Outlines " + QByteArray::number(rootItem) +
                   " 0 R\n/PageMode /UseOutlines\n>>");
    // A cross-reference section for what changed, and a trailer that leads back to the first.
    const qint64 xref = end + update.size();
    update += "xref\n0 1\n0000000000 65535 f \n";
    std::sort(written.begin(), written.end());
    for (const auto& [number, offset] : written) {
        update += QByteArray::number(number) + " 1\n" +
                  QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    const qint64 newSize = first + 1 + static_cast<qint64>(outline.size());
    update += "trailer\n<<\n/Size " + QByteArray::number(newSize) + "\n/Root " +
              QByteArray::number(*root) + " 0 R\n";
    if (info) {
        update += "/Info " + QByteArray::number(*info) + " 0 R\n";
    }
    update += "/Prev " + QByteArray::number(*startxref) + "\n>>\nstartxref\n" +
              QByteArray::number(xref) + "\n%%EOF\n";
    file.seek(end);
    return file.write(update) == update.size();
}

}  // namespace kwo::printing
