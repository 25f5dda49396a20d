#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;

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
    // For a panel that works as a dialog over the list: Esc presses its closing button, and Tab
    // and Shift+Tab go round its own controls without leaving it.
    void HoldKeyboard(QAbstractButton* closeButton);
    // Presses the closing button, as Esc in the panel does; false for a panel without one.
    bool PressCloseButton();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    bool TakesTabFocus(QWidget* widget) const;

    Style style_;
    QString caption_;
    QPointer<QAbstractButton> closeButton_;
};

}  // namespace kwo
