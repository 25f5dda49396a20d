/*
 * Paints a panel as nested frames, from the outside in, with the caption drawn last over the
 * middle. Once HoldKeyboard() has given it a closing button, the panel also acts as a small
 * dialog: Esc clicks that button, and Tab walks the window's focus chain but stops only at
 * controls inside the panel. Without a closing button, both keys keep their usual QWidget
 * behaviour.
 */
#include "ui/BevelPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>

namespace kwo {
namespace {

// Draws a bevel `width` pixels wide just inside `area` and returns the area inside it.
QRect DrawBevel(QPainter& painter, QRect area, BevelPanel::Bevel bevel, int width,
                const QPalette& palette) {
    if (bevel == BevelPanel::Bevel::None) {
        return area;
    }
    const QColor topLeft =
        palette.color(bevel == BevelPanel::Bevel::Raised ? QPalette::Light : QPalette::Dark);
    const QColor bottomRight =
        palette.color(bevel == BevelPanel::Bevel::Raised ? QPalette::Dark : QPalette::Light);
    // Each pass draws a ring one pixel wide and steps inward. The bottom and right lines come
    // second, so their colour wins at the two corners they share with the top and left lines.
    for (int i = 0; i < width; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
        area.adjust(1, 1, -1, -1);
    }
    return area;
}

}  // namespace

BevelPanel::BevelPanel(QWidget* parent, Style style) : QWidget(parent), style_(style) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void BevelPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void BevelPanel::SetBackground(const QColor& colour) {
    // Button is the role the panel fills itself with. The bevels use Light and Dark, which stay as
    // they were.
    QPalette shades = palette();
    shades.setColor(QPalette::Button, colour);
    shades.setColor(QPalette::Window, colour);
    setPalette(shades);
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect area = rect();
    if (style_.singleBorder) {
        painter.setPen(Qt::black);
        // A one-pixel pen draws a rectangle's right and bottom lines one pixel outside its size,
        // so it is made smaller by 1 to stay in the panel.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
    }
    area = DrawBevel(painter, area, style_.outer, style_.bevelWidth, palette());
    // With a single border, a bevel width of 3 and a gap of 1, the inner bevel starts 1 + 3 + 1 =
    // 5 pixels from the edge.
    area.adjust(style_.borderWidth, style_.borderWidth, -style_.borderWidth, -style_.borderWidth);
    DrawBevel(painter, area, style_.inner, style_.bevelWidth, palette());
    if (!caption_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, caption_);
    }
}

void BevelPanel::HoldKeyboard(QAbstractButton* closeButton) {
    closeButton_ = closeButton;
}

bool BevelPanel::PressCloseButton() {
    // The pointer turns null if the button is destroyed, and Esc then goes on to QWidget.
    if (closeButton_ == nullptr) {
        return false;
    }
    closeButton_->click();
    return true;
}

void BevelPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == 0 && PressCloseButton()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// As the window's own Tab order decides, among the panel's controls: shown, enabled, taking
// focus by Tab, and of a group of radio buttons the checked one alone.
bool BevelPanel::TakesTabFocus(QWidget* widget) const {
    if (widget == this || !isAncestorOf(widget) || !widget->isVisibleTo(this) ||
        !widget->isEnabled() || (widget->focusPolicy() & Qt::TabFocus) == 0 ||
        widget->focusProxy() != nullptr) {
        return false;
    }
    const auto* radio = qobject_cast<QRadioButton*>(widget);
    if (radio == nullptr || radio->isChecked() || !radio->autoExclusive()) {
        return true;
    }
    // With no radio button of the group checked, each one remains a stop, so the group can still
    // be reached by Tab.
    for (const QRadioButton* sibling : radio->parentWidget()->findChildren<QRadioButton*>(
             QString(), Qt::FindDirectChildrenOnly)) {
        if (sibling->isChecked() && sibling->autoExclusive()) {
            return false;
        }
    }
    return true;
}

// A panel being hidden gives the focus away to the window, as any control does.
bool BevelPanel::focusNextPrevChild(bool next) {
    if (closeButton_ == nullptr || isHidden()) {
        return QWidget::focusNextPrevChild(next);
    }
    QWidget* const start =
        isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : this;
    QWidget* widget = start;
    do {
        // The chain is a ring through the whole window, so controls outside the panel are passed
        // over. The starting control is tested last, and the loop ends there.
        widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain();
        if (TakesTabFocus(widget)) {
            widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (widget != start);
    // True even when no control takes the focus: it stays where it is instead of leaving the
    // panel.
    return true;
}

}  // namespace kwo
