/*
 * Computes window positions and frame sizes without moving anything itself.
 */
#include "ui/ScreenPlacement.h"

#include <QWidget>

namespace kwo {

QPoint CentredPosition(QSize screen, QSize window) {
    // C++ integer division truncates toward zero.
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2};
}

// An owner at (100, 50) sized 820 by 740 and a 400 by 300 window give (310, 270).
QPoint CentredOver(QRect owner, QSize window) {
    return owner.topLeft() + CentredPosition(owner.size(), window);
}

QSize FrameExtent(const QWidget& framed) {
    return framed.frameGeometry().size() - framed.geometry().size();
}

}  // namespace kwo
