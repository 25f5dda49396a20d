#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

#include "printing/IndexBlocks.h"

class QPagedPaintDevice;

namespace kwo::printing {

// The measures of the index's pages on the device they are painted on, in its units.
struct PageGeometry {
    int dpi = 72;
    double unit = 1;  // the device's units in a point
    double width = 0;
    double height = 0;
    double columnWidth = 0;
    double pageHeightPoints = 0;  // the whole page's, for the outline's places
    double paintTopPoints = 0;    // the top margin's

    static PageGeometry Of(const QPagedPaintDevice& device);
    double Points(double points) const { return points * unit; }
    double Top() const;     // where a column begins under the running head
    double Bottom() const;  // where it ends above the page number
};

// Lays the index's blocks out in lines for a column of the pages, as they are drawn. Each thread
// that sets blocks has a setter of its own: the fonts it sets them in are its own.
class BlockSetter {
  public:
    explicit BlockSetter(const PageGeometry& geometry);

    // The block in its lines, at the top of its place; `height` is set to the room it takes.
    std::unique_ptr<QTextLayout> Set(const Block& block, double& height) const;
    // The room the index's heading takes over both columns of the first page.
    double HeadingHeight(const QString& heading) const;

  private:
    // A device that has only a resolution: the pages', for the fonts' sizes.
    class Resolution final : public QPaintDevice {
      public:
        explicit Resolution(int dpi) : dpi_(dpi) {}
        QPaintEngine* paintEngine() const override { return nullptr; }

      protected:
        int metric(PaintDeviceMetric metric) const override;

      private:
        int dpi_;
    };

    PageGeometry geometry_;
    Resolution resolution_;
    std::vector<QFont> fonts_;
};

// A block where it stands on its page.
struct PlacedBlock {
    Block block;
    int column = 0;
    double y = 0;
};

// A page of the index, its blocks placed: ready to be painted on any device of its geometry.
struct IndexPage {
    int number = 1;
    std::vector<PlacedBlock> blocks;
};

// Paints pages of the index, one after another, onto a device: the blocks where they stand, the
// running head that names the first and the last entry of the page, its number at the foot, and
// over the first page the index's heading.
class PagePainter {
  public:
    PagePainter(QPagedPaintDevice& device, const PageGeometry& geometry, const QString& heading);
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    // False when the device cannot be painted on.
    bool Begin();
    void Paint(const IndexPage& page);
    void End();

  private:
    QPagedPaintDevice& device_;
    PageGeometry geometry_;
    QString heading_;
    BlockSetter setter_;
    QPainter painter_;
    int painted_ = 0;
};

}  // namespace kwo::printing
