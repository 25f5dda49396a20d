/*
 * Sets blocks of the index in lines and paints finished pages of two columns. PageGeometry takes
 * the measures from a device once; BlockSetter wraps a block to the column by those measures alone
 * and tells its height; PagePainter sets each placed block again with a setter of its own and
 * draws it where the page says. With the same geometry, a block therefore breaks into the same
 * lines when measured and when painted. Begin must succeed before Paint is called, and End follows
 * the last page.
 */
#include "printing/IndexPages.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QTextCharFormat>
#include <QTextOption>

namespace kwo::printing {
namespace {

// Sizes in points, turned into the device's units where they are used.
constexpr double BodyPoints = 8.5;
constexpr double LetterPoints = 11;
constexpr double SectionPoints = 14;
constexpr double HeadingPoints = 18;
constexpr double RunningHeadPoints = 7.5;
constexpr double GutterPoints = 18;
constexpr double HangPoints = 12;      // continuation lines, under the first
constexpr double SubEntryPoints = 9;   // an author's articles, under the name
constexpr double HeadRoomPoints = 20;  // the running head above the columns
constexpr double FootRoomPoints = 18;  // the page number below them

// The families are tried in order; the sans-serif hint guides Qt's choice where neither is
// installed.
QFont ProgramFont(double points, bool bold = false, bool italic = false) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Shared by measuring and drawing the heading, so that both wrap it alike.
constexpr int HeadingFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

}  // namespace

PageGeometry PageGeometry::Of(const QPagedPaintDevice& device) {
    PageGeometry geometry;
    geometry.dpi = device.logicalDpiY();
    // At 600 dpi a point is 600 / 72 = 8.33 units, which makes the 18-point gutter 150 units wide;
    // the two columns share the rest equally. The vertical resolution serves for widths too.
    geometry.unit = geometry.dpi / 72.0;
    const QPageLayout layout = device.pageLayout();
    geometry.pageHeightPoints = layout.fullRect(QPageLayout::Point).height();
    geometry.paintTopPoints = layout.paintRect(QPageLayout::Point).top();
    geometry.width = device.width();
    geometry.height = device.height();
    geometry.columnWidth = (geometry.width - geometry.Points(GutterPoints)) / 2;
    return geometry;
}

double PageGeometry::Top() const {
    return Points(HeadRoomPoints);
}

// y grows downwards, so a column's room is Bottom() - Top(): the height less 20 + 18 points.
double PageGeometry::Bottom() const {
    return height - Points(FootRoomPoints);
}

int BlockSetter::Resolution::metric(PaintDeviceMetric metric) const {
    switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi_;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt divides this value by the same scale to get a fractional ratio, so the scale
            // itself stands for a ratio of 1.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
    }
}

BlockSetter::BlockSetter(const PageGeometry& geometry)
    : geometry_(geometry), resolution_(geometry.dpi) {
    // By the kinds of block, in their order.
    for (const QFont& font :
         {ProgramFont(SectionPoints, true), ProgramFont(LetterPoints, true),
          ProgramFont(BodyPoints, true), ProgramFont(BodyPoints), ProgramFont(BodyPoints)}) {
        // Set picks the font by the number of the block's kind, so the list above must keep the
        // order of Block::Kind. Tying each font to resolution_ makes its points come out in the
        // pages' units without the real device.
        fonts_.emplace_back(font, &resolution_);
    }
}

std::unique_ptr<QTextLayout> BlockSetter::Set(const Block& block, double& height) const {
    auto layout = std::make_unique<QTextLayout>(block.text, fonts_[static_cast<int>(block.kind)]);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    if (block.italicLength > 0) {
        QTextCharFormat italic;
        italic.setFontItalic(true);
        layout->setFormats({{block.italicFrom, block.italicLength, italic}});
    }
    using Kind = Block::Kind;
    const double indent = block.kind == Kind::SubEntry ? geometry_.Points(SubEntryPoints) : 0;
    // This space above the block is part of the layout and of `height`: the first line begins
    // below it, and the caller draws at the block's y without adding anything.
    const double before = block.kind == Kind::Section  ? geometry_.Points(10)
                          : block.kind == Kind::Letter ? geometry_.Points(6)
                          : block.kind == Kind::Name   ? geometry_.Points(2)
                                                       : 0;
    double y = before;
    layout->beginLayout();
    for (bool first = true;; first = false) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) {
            break;
        }
        const double hang = first ? 0 : geometry_.Points(HangPoints);
        line.setLineWidth(geometry_.columnWidth - indent - hang);
        line.setPosition(QPointF(indent + hang, y));
        y += line.height();
    }
    layout->endLayout();
    height = y + (block.kind == Kind::Letter ? geometry_.Points(2) : 0);
    return layout;
}

// Uses the same font, flags and place of 2.5 line heights as Paint, so the room kept matches the
// heading drawn. Change them together.
double BlockSetter::HeadingHeight(const QString& heading) const {
    const QFontMetricsF metrics(ProgramFont(HeadingPoints, true), &resolution_);
    const QRectF place(0, geometry_.Top(), geometry_.width, metrics.height() * 2.5);
    return metrics.boundingRect(place, HeadingFlags, heading).height();
}

PagePainter::PagePainter(QPagedPaintDevice& device, const PageGeometry& geometry,
                         const QString& heading)
    : device_(device), geometry_(geometry), heading_(heading), setter_(geometry) {}

bool PagePainter::Begin() {
    return painter_.begin(&device_);
}

void PagePainter::End() {
    painter_.end();
}

// page.number counts through the whole index, painted_ only the pages on this device. A run that
// begins with page 40 on a device of its own thus asks for no new page before it, and has no
// heading over it.
void PagePainter::Paint(const IndexPage& page) {
    // The device begins with a page of its own; each later one is asked for.
    if (painted_++ > 0) {
        device_.newPage();
    }
    const double width = geometry_.width;
    if (page.number == 1) {
        const QFont font = ProgramFont(HeadingPoints, true);
        painter_.setFont(font);
        const QFontMetricsF metrics(font, &device_);
        painter_.drawText(QRectF(0, geometry_.Top(), width, metrics.height() * 2.5), HeadingFlags,
                          heading_);
    }
    painter_.setPen(Qt::black);
    double height = 0;
    for (const PlacedBlock& placed : page.blocks) {
        const double x =
            placed.column == 0 ? 0 : geometry_.columnWidth + geometry_.Points(GutterPoints);
        // The lines are made anew from the block; Set's height is not needed here.
        setter_.Set(placed.block, height)->draw(&painter_, QPointF(x, placed.y));
    }
    // The running head: the first and the last entry of the page.
    QString first;
    QString last;
    for (const PlacedBlock& placed : page.blocks) {
        // Section headings have no entry and are passed over. Letters and names carry one, so a
        // page that ends on such a heading still counts it as its last.
        if (!placed.block.entry.isEmpty()) {
            if (first.isEmpty()) {
                first = placed.block.entry;
            }
            last = placed.block.entry;
        }
    }
    const QFont headFont = ProgramFont(RunningHeadPoints, false, true);
    painter_.setFont(headFont);
    const QFontMetricsF metrics(headFont, &device_);
    // A page within one entry names it once, and one without entries gets an empty head. A pair
    // too wide for the page is cut in the middle, which keeps the start of the first and the end
    // of the last.
    const QString head = first == last ? first : first + QStringLiteral(" \u2013 ") + last;
    painter_.drawText(QRectF(0, 0, width, metrics.height()), Qt::AlignHCenter,
                      metrics.elidedText(head, Qt::ElideMiddle, width));
    // The head and this rule have to fit in HeadRoomPoints, where the columns begin.
    const double rule = metrics.height() + geometry_.Points(3);
    painter_.drawLine(QPointF(0, rule), QPointF(width, rule));
    painter_.setFont(ProgramFont(RunningHeadPoints));
    // The number stands in a band one line high at the very foot, within the room Bottom() keeps
    // clear of the columns.
    painter_.drawText(QRectF(0, geometry_.height - metrics.height(), width, metrics.height()),
                      Qt::AlignHCenter, QString::number(page.number));
}

}  // namespace kwo::printing
