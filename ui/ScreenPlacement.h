#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kwo {

// Where a window of the given outer size stands centred on a screen of the given size. The
// halving truncates toward zero, so a window larger than the screen gets negative
// coordinates: 820 wide on 799 gives -10, not -11.
QPoint CentredPosition(QSize screen, QSize window);

// Where a window of the given outer size stands centred over another window's outer frame.
QPoint CentredOver(QRect owner, QSize window);

// The size a window's frame adds to it, as the window manager drew it around `framed`; a window
// not framed yet is taken to get the same frame.
QSize FrameExtent(const QWidget& framed);

}  // namespace kwo
