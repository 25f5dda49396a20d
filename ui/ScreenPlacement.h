#pragma once

#include <QPoint>
#include <QSize>

namespace kwo {

// Where a window of the given outer size stands centred on a screen of the given size. The
// halving truncates toward zero, so a window larger than the screen gets negative
// coordinates: 820 wide on 799 gives -10, not -11.
QPoint CentredPosition(QSize screen, QSize window);

}  // namespace kwo
