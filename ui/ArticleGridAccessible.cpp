/*
 * Presents the article grid to screen readers as a table of read-only cells whose answers are
 * worked out from the grid when asked. The factory makes the table object for a grid; the table
 * makes a cell the first time its position is wanted, registers it with Qt and later finds it
 * again by id. Two row numberings meet here: the grid counts its heading row as 0, while cells
 * count data rows from 0 and give headings row -1, so the grid row is the cell row plus 1. The
 * grid's current row is reported as selected, with the focus in its column 1.
 */
#include "ui/ArticleGridAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QScrollBar>

#include "ui/ArticleGrid.h"

namespace kwo {
namespace {

// The grid's ColumnWidths has a sixth entry, of width 0, which is left out here. Child indexes are
// built on this number, so Cell(), child() and indexOfChild() must all use the same one.
constexpr int Columns = 5;

class GridTable;

// One cell; a data row from 0, or row -1 for the heading of a column.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    GridCell(ArticleGrid* grid, int row, int column) : grid_(grid), row_(row), column_(column) {}

    // QAccessibleInterface
    bool isValid() const override { return grid_ != nullptr && row_ < grid_->RowCount() - 1; }
    // A cell has no QObject behind it, so it can be found again only through the id it was
    // registered under.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(grid_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        // The text is fetched at each call, so a cell made before the list was refilled names what
        // its row shows now. Once the list has become too short for the row, the name is empty.
        return t == QAccessible::Name && isValid() ? grid_->CellText(column_, row_ + 1) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        // A cell scrolled out of view has no place on the screen and gives an empty rectangle;
        // CellRect() serves only rows in view.
        if (!isValid() || !InView()) {
            return {};
        }
        const QRect cell = grid_->CellRect(column_, row_ + 1);
        return {grid_->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
    }
    QAccessible::Role role() const override {
        return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        if (row_ >= 0) {
            state.selectable = true;
            state.focusable = true;
            state.selected = isSelected();
            // Column 1 is also the one focusChild() picks, so a single cell of the current row
            // claims the focus.
            state.focused = state.selected && column_ == 1 && grid_->hasFocus();
        }
        state.invisible = !InView();
        state.offscreen = state.invisible;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return row_ >= 0 && row_ + 1 == grid_->CurrentRow(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    QAccessibleInterface* table() const override { return parent(); }

  private:
    bool InView() const { return grid_->IsRowInView(row_ + 1); }

    // Becomes null by itself when the grid is destroyed, which isValid() then reports.
    QPointer<ArticleGrid> grid_;
    int row_;
    int column_;
};

// The list itself: a table whose children are its heading cells, then its cells row by row.
class GridTable : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit GridTable(ArticleGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    ~GridTable() override {
        // The cells are held in Qt's registry and have no QObject whose end would remove them, so
        // the table takes them out when it goes.
        for (const QAccessible::Id id : std::as_const(cells_)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    ArticleGrid* Grid() const { return static_cast<ArticleGrid*>(widget()); }

    // The cell of a data row (from 0) or of a heading (row -1), made when first asked for.
    QAccessibleInterface* Cell(int row, int column) const {
        // Row -1 is let through for the headings. A cell made for a row that the list has since
        // lost stays in cells_, but is not handed out until the list is long enough again.
        if (column < 0 || column >= Columns || row < -1 || row >= rowCount()) {
            return nullptr;
        }
        // The key equals the child index: row 2, column 3 gives (2 + 1) * 5 + 3 = 18, and
        // child(18) turns that back into row 18 / 5 - 1 = 2 and column 18 % 5 = 3.
        const qint64 key = (static_cast<qint64>(row) + 1) * Columns + column;
        if (const auto known = cells_.constFind(key); known != cells_.cend()) {
            return QAccessible::accessibleInterface(*known);
        }
        auto* cell = new GridCell(Grid(), row, column);
        cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    // QAccessibleInterface
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return Grid()->accessibleName().isEmpty() ? QStringLiteral("Article list")
                                                      : Grid()->accessibleName();
        }
        return QAccessibleWidget::text(t);
    }
    // The headings count as one more row of children: an empty list still has 5, and a list of 10
    // articles has 55.
    int childCount() const override { return (rowCount() + 1) * Columns; }
    QAccessibleInterface* child(int index) const override {
        return index < 0 ? nullptr : Cell(index / Columns - 1, index % Columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QAccessibleTableCellInterface* cell =
            const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        if (cell == nullptr || child->parent() != this) {
            return -1;
        }
        const int row = child->role() == QAccessible::ColumnHeader ? -1 : cell->rowIndex();
        return (row + 1) * Columns + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = Grid()->viewport()->mapFromGlobal(QPoint(x, y));
        if (!Grid()->viewport()->rect().contains(at)) {
            return nullptr;
        }
        // The division counts the heading row as 0, so the first data row on screen gives 1 and
        // must come out as TopRow() - 1. With TopRow() at 1, y = 40 gives 1 - 2 + 2 = 1, the
        // second article. A point below the last article gives a row that Cell() refuses.
        const int row = at.y() < ArticleGrid::RowHeight
                            ? -1
                            : Grid()->TopRow() - 2 + at.y() / ArticleGrid::RowHeight;
        int left = 0;
        for (int column = 0; column < Columns; ++column) {
            // Adds widths up to the first right edge beyond the point: x = 450 passes 40 and 440
            // and stops at 640, which is column 2. Right of the last edge, 776, there is no cell.
            left += ArticleGrid::ColumnWidths[static_cast<std::size_t>(column)];
            if (at.x() < left) {
                return Cell(row, column);
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        // The grid's current row starts at 1 even with no articles, so the count is checked before
        // it is used.
        return Grid()->hasFocus() && rowCount() > 0 ? Cell(Grid()->CurrentRow() - 1, 1) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // Headings are not rows of the table interface; they are reached as children or through
        // columnHeaderCells().
        return row >= 0 ? Cell(row, column) : nullptr;
    }
    // Takes off the heading row; a grid with no rows at all gives 0 instead of -1.
    int rowCount() const override { return std::max(0, Grid()->RowCount() - 1); }
    int columnCount() const override { return Columns; }
    QString columnDescription(int column) const override { return Grid()->CellText(column, 0); }
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override { return selectedRowCount() * Columns; }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (const int row : selectedRows()) {
            for (int column = 0; column < Columns; ++column) {
                cells << Cell(row, column);
            }
        }
        return cells;
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return rowCount() > 0 ? 1 : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        // The current row stands in for a selection, so a list with articles has exactly one
        // selected row.
        return rowCount() > 0 ? QList<int>{Grid()->CurrentRow() - 1} : QList<int>{};
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

  private:
    // Ids by child index, mutable because const queries such as cellAt() make cells on demand.
    mutable QHash<qint64, QAccessible::Id> cells_;
};

QList<QAccessibleInterface*> GridCell::columnHeaderCells() const {
    // The cast relies on GridFactory having made the grid's interface. The body stands here
    // because Cell() needs the complete GridTable class.
    auto* table = static_cast<GridTable*>(parent());
    return {table->Cell(-1, column_)};
}

QAccessibleInterface* GridFactory(const QString& className, QObject* object) {
    // Qt passes the class name with its namespace. Returning null for other objects leaves them to
    // Qt's other factories.
    if (className == QLatin1String("kwo::ArticleGrid") && object != nullptr &&
        object->isWidgetType()) {
        return new GridTable(static_cast<ArticleGrid*>(object));
    }
    return nullptr;
}

}  // namespace

void InstallArticleGridAccessibility() {
    // The initialiser of a local static runs on the first call alone, so repeated calls install
    // the factory once.
    static const bool installed = [] {
        QAccessible::installFactory(GridFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace kwo
