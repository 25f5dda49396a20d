#pragma once

#include <QWidget>

namespace kwo {

// A panel drawn with bevels: an optional single-line border, an outer and an inner bevel of a
// given width, raised or lowered, and an optional caption at its centre.
class BevelPanel : public QWidget {
  public:
    enum class Bevel { None, Raised, Lowered };

    struct Style {
        Bevel outer = Bevel::Raised;
        Bevel inner = Bevel::None;
        int bevelWidth = 1;
        int borderWidth = 0;  // the gap between the two bevels
        bool singleBorder = false;
    };

    BevelPanel(QWidget* parent, Style style);

    void SetCaption(const QString& caption);
    void SetBackground(const QColor& colour);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Style style_;
    QString caption_;
};

}  // namespace kwo
