/*
 * Paints a scrolling table by hand: RowTexts turns the record number kept for a row into five
 * texts when the row is painted, and DrawCell draws them. A fill runs BeginFill, SetRows and
 * EndFill in that order, since BeginFill gives rows_ the size that SetRows writes into. The
 * vertical scroll bar and topRow_ hold the same position, one counted from 0 and the other from 1,
 * and UpdateScrollBar and scrollContentsBy keep them in step. The keys move currentRow_, and the
 * view follows it.
 */
#include "ui/ArticleGrid.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "catalogue/order/ArticleOrder.h"
#include "ui/TextCodec.h"

namespace kwo {
namespace {

const QColor TextColour(0, 0, 96);
const QColor IssueColour(128, 0, 0);
const QColor EvenRowColour(239, 239, 239);
const QColor OddRowColour(248, 248, 248);
constexpr std::array<const char*, 5> Headings = {"", "Title of Article", "Author", "Page", "Issue"};
constexpr int RowsBeforeFirstFill = 2;

// Adds up the widths of the columns to the left: column 3 begins at 40 + 400 + 200 = 640.
int ColumnLeft(int column) {
    int left = 0;
    for (int c = 0; c < column; ++c) {
        left += ArticleGrid::ColumnWidths[static_cast<std::size_t>(c)];
    }
    return left;
}

}  // namespace

// The grid keeps a reference to the tables, so they must outlive it. Until the first fill it has a
// heading row, blank while headingsSet_ is false, and one data row with record 0.
ArticleGrid::ArticleGrid(const ArticleTables& tables, QWidget* parent)
    : QAbstractScrollArea(parent), tables_(tables), rows_(RowsBeforeFirstFill, 0) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Button);
    viewport()->setAutoFillBackground(true);
    UpdateScrollBar();
}

void ArticleGrid::BeginFill(std::int32_t rowCount) {
    viewport()->setCursor(Qt::WaitCursor);
    ScrollToTop();
    SetRowCount(rowCount);
    headingsSet_ = true;  // the column widths and headings are fixed here
}

void ArticleGrid::EndFill() {
    viewport()->unsetCursor();
    viewport()->update();
}

void ArticleGrid::ScrollToTop() {
    topRow_ = 1;
    currentRow_ = 1;
    UpdateScrollBar();
    viewport()->update();
}

// The count includes the heading row, so 100 articles need 101. Zero or less still leaves the
// heading row. Rows that remain keep their old records and added rows start at 0. Without data
// rows currentRow_ rests at 1.
void ArticleGrid::SetRowCount(std::int32_t rowCount) {
    rows_.resize(static_cast<std::size_t>(std::max(rowCount, 1)), 0);
    currentRow_ = std::clamp(currentRow_, 1, std::max(1, RowCount() - 1));
    UpdateScrollBar();
    viewport()->update();
}

void ArticleGrid::SetRows(std::int32_t firstRow, std::span<const std::int32_t> records) {
    // The copy does not grow rows_, so firstRow plus the number of records must not exceed the
    // current row count.
    std::copy(records.begin(), records.end(), rows_.begin() + firstRow);
    viewport()->update();
}

// A row written before the tables were last replaced may name a record they no longer hold,
// until the next fill: such a row shows nothing.
std::int32_t ArticleGrid::RecordAt(std::int32_t row) const {
    // Row 0 is the heading and has no record, so it gives 0 just as a row out of range does.
    const std::int32_t record =
        row >= 1 && row < RowCount() ? rows_[static_cast<std::size_t>(row)] : 0;
    return record <= tables_.ArticleCount ? record : 0;
}

std::array<QString, 5> ArticleGrid::RowTexts(std::int32_t row) const {
    std::array<QString, 5> texts;
    if (row == 0) {
        // The headings stay empty until the first BeginFill sets headingsSet_.
        for (std::size_t column = 0; headingsSet_ && column < texts.size(); ++column) {
            texts[column] = QString::fromLatin1(Headings[column]);
        }
        return texts;
    }
    const std::int32_t record = RecordAt(row);
    if (record != 0) {
        const auto cells = RowText(tables_, record, row);
        for (std::size_t column = 0; column < texts.size(); ++column) {
            texts[column] = ToDisplayText(cells[column]);
        }
    }
    return texts;
}

QString ArticleGrid::CellText(int column, std::int32_t row) const {
    return column >= 0 && column < 5 ? RowTexts(row)[static_cast<std::size_t>(column)] : QString();
}

QRect ArticleGrid::CellRect(int column, std::int32_t row) const {
    // The heading row takes the first 17 pixels whatever the scroll position, and the top data row
    // follows at y = 17. With topRow_ 5, row 7 lies at 17 * (1 + 7 - 5) = 51.
    const int top = row == 0 ? 0 : RowHeight * (1 + row - topRow_);
    return {ColumnLeft(column), top, ColumnWidths[static_cast<std::size_t>(column)], RowHeight};
}

bool ArticleGrid::IsRowInView(std::int32_t row) const {
    return row == 0 || (row >= topRow_ && row < topRow_ + VisibleDataRows());
}

int ArticleGrid::VisibleDataRows() const {
    // Counts only whole rows below the heading: a viewport 200 pixels high has (200 - 17) / 17 =
    // 10. At least 1 is returned, so paging still moves in a very low window.
    return std::max(1, (viewport()->height() - RowHeight) / RowHeight);
}

void ArticleGrid::UpdateScrollBar() {
    const int dataRows = RowCount() - 1;
    QScrollBar* bar = verticalScrollBar();
    // The last position puts the final data row at the bottom of the view: with 100 data rows and
    // 10 in view the maximum is 90, so topRow_ goes up to 91 and rows 91 to 100 show.
    bar->setRange(0, std::max(0, dataRows - VisibleDataRows()));
    bar->setPageStep(VisibleDataRows());
    bar->setSingleStep(1);
    // The range has to be set first, because this clamp reads the new maximum. When the rows
    // become fewer, it pulls the view back to rows that exist.
    topRow_ = std::clamp(topRow_, 1, bar->maximum() + 1);
    bar->setValue(topRow_ - 1);
}

void ArticleGrid::scrollContentsBy(int, int) {
    // Qt calls this whenever the bar's value changes, by the user or by setValue, so this is where
    // a scroll reaches topRow_. The deltas are not needed, as the whole viewport is repainted.
    topRow_ = verticalScrollBar()->value() + 1;
    viewport()->update();
}

// The number of rows in view follows the viewport, which the scroll bar itself narrows.
bool ArticleGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        UpdateScrollBar();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ArticleGrid::MoveCurrentRow(std::int32_t row) {
    if (RowCount() <= 1) {
        return;
    }
    // Clamping here lets the key handler pass rows beyond either end, such as a page down near the
    // last row.
    currentRow_ = std::clamp(row, 1, RowCount() - 1);
    if (currentRow_ < topRow_) {
        verticalScrollBar()->setValue(currentRow_ - 1);
    } else if (currentRow_ >= topRow_ + VisibleDataRows()) {
        // Scrolls just far enough to make the row the last whole one in view: with 10 in view,
        // moving from row 10 to row 11 sets the bar to 1, and rows 2 to 11 show.
        verticalScrollBar()->setValue(currentRow_ - VisibleDataRows());
    }
    AnnounceCurrentRow();
}

// A screen reader speaks the row the user moves to: its title cell takes the focus and the
// row is the selection.
void ArticleGrid::AnnounceCurrentRow() {
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* rows = table != nullptr ? table->tableInterface() : nullptr;
    // The accessible table counts data rows from 0 and leaves out the heading, hence the row less
    // one.
    QAccessibleInterface* cell = rows != nullptr ? rows->cellAt(currentRow_ - 1, 1) : nullptr;
    if (cell == nullptr) {
        return;
    }
    QAccessibleEvent selection(cell, QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
    // The focus is reported only while the grid has the keyboard, so that a screen reader is not
    // drawn away from another control.
    if (hasFocus()) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void ArticleGrid::keyPressEvent(QKeyEvent* event) {
    const int page = VisibleDataRows();
    switch (event->key()) {
        case Qt::Key_Up:
            MoveCurrentRow(currentRow_ - 1);
            break;
        case Qt::Key_Down:
            MoveCurrentRow(currentRow_ + 1);
            break;
        case Qt::Key_PageUp:
            MoveCurrentRow(currentRow_ - page);
            break;
        case Qt::Key_PageDown:
            MoveCurrentRow(currentRow_ + page);
            break;
        case Qt::Key_Home:
            MoveCurrentRow(1);
            break;
        case Qt::Key_End:
            MoveCurrentRow(RowCount() - 1);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            // Returns before accept(), leaving the base class to decide whether a key not handled
            // here goes on to the parent.
            return;
    }
    event->accept();
}

void ArticleGrid::mousePressEvent(QMouseEvent* event) {
    // Focus is taken before the signal goes out, so a directly connected slot that moves the focus
    // elsewhere has the last word.
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    emit MouseDown(event->button(), at.x(), at.y());
}

// The second press of a double click is a press of its own.
void ArticleGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void ArticleGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const std::int32_t lastRow =
        std::min<std::int32_t>(RowCount() - 1, topRow_ + VisibleDataRows());
    std::vector<std::int32_t> rowsInView{0};
    for (std::int32_t row = topRow_; row <= lastRow; ++row) {
        rowsInView.push_back(row);
    }
    for (std::int32_t row : rowsInView) {
        const std::array<QString, 5> texts = RowTexts(row);
        for (int column = 0; column < 5; ++column) {
            const QRect rect = CellRect(column, row);
            if (rect.intersects(dirty)) {
                DrawCell(painter, column, row, rect, texts[static_cast<std::size_t>(column)]);
            }
        }
    }
}

void ArticleGrid::DrawCell(QPainter& painter, int column, std::int32_t row, const QRect& rect,
                           const QString& text) {
    QFont font = this->font();
    font.setBold(false);
    const int width = QFontMetrics(font).horizontalAdvance(text);
    // Columns 0 and 3 are aligned right with a gap of 10 pixels: a text 18 wide in a column of 40
    // starts at 12. The width is measured in the plain weight, for headings too. A text wider than
    // its column gets a negative offset, and the clip below keeps it inside the cell.
    const int offset = (column == 0 || column == 3)
                           ? ColumnWidths[static_cast<std::size_t>(column)] - width - 10
                           : 5;

    QColor textColour = TextColour;
    QColor background = palette().color(QPalette::Button);
    if (row >= 1) {
        background = row % 2 == 0 ? EvenRowColour : OddRowColour;
        if (column == 4) {
            textColour = IssueColour;
        }
    } else {
        font.setBold(true);
    }

    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, background);
    painter.setFont(font);
    painter.setPen(textColour);
    // drawText takes the baseline, not the top of the text, so the ascent is added to the 2 pixels
    // of space above.
    painter.drawText(QPoint(rect.left() + offset, rect.top() + 2 + QFontMetrics(font).ascent()),
                     text);
    // The raised edge of a fixed cell.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.restore();
}

}  // namespace kwo
