#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "catalogue/file/ArticleListView.h"
#include "catalogue/file/ArticleTables.h"

namespace kwo {

// The article list: a heading row that stays at the top and one 17-pixel row per article, in
// five visible columns. It keeps one record number per row and makes the texts of the rows it
// paints, so a million rows cost four megabytes and a paint costs the visible rows alone.
// Nothing in it is ever selected; arrow and page keys scroll it.
class ArticleGrid : public QAbstractScrollArea, public ArticleListView {
    Q_OBJECT

  public:
    static constexpr int RowHeight = 17;
    static constexpr std::array<int, 6> ColumnWidths = {40, 400, 200, 40, 96, 0};

    ArticleGrid(const ArticleTables& tables, QWidget* parent = nullptr);

    // ArticleListView
    void BeginFill(std::int32_t rowCount) override;
    void EndFill() override;
    void ScrollToTop() override;
    void SetRowCount(std::int32_t rowCount) override;
    void SetRows(std::int32_t firstRow, std::span<const std::int32_t> records) override;

    std::int32_t RowCount() const { return static_cast<std::int32_t>(rows_.size()); }
    std::int32_t TopRow() const { return topRow_; }
    // Whether the row is now drawn: the heading row always, a data row while scrolled into view.
    bool IsRowInView(std::int32_t row) const;
    // The row the arrow and page keys move; a screen reader reads it as the selected row.
    std::int32_t CurrentRow() const { return currentRow_; }
    // The record shown in a data row, 0 for an empty row.
    std::int32_t RecordAt(std::int32_t row) const;
    QString CellText(int column, std::int32_t row) const;
    // The five visible cells of a row: the headings for row 0, empty texts for an empty row.
    std::array<QString, 5> RowTexts(std::int32_t row) const;
    // The cell's rectangle in the grid's coordinates, for the rows now in view.
    QRect CellRect(int column, std::int32_t row) const;

  signals:
    // Any mouse button pressed at (x, y) of the grid; the heading row begins at y = 0.
    void MouseDown(Qt::MouseButton button, int x, int y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void DrawCell(QPainter& painter, int column, std::int32_t row, const QRect& rect,
                  const QString& text);
    int VisibleDataRows() const;
    void UpdateScrollBar();
    void MoveCurrentRow(std::int32_t row);
    void AnnounceCurrentRow();

    const ArticleTables& tables_;
    std::vector<std::int32_t> rows_;  // record per row; row 0 is the heading row
    std::int32_t topRow_ = 1;         // first data row in view
    std::int32_t currentRow_ = 1;     // the invisible current cell's row, moved by the keys
    bool headingsSet_ = false;
};

}  // namespace kwo
