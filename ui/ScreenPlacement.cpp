#include "ui/ScreenPlacement.h"

namespace kwo {

QPoint CentredPosition(QSize screen, QSize window) {
    // C++ integer division truncates toward zero.
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2};
}

}  // namespace kwo
