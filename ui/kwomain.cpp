#include "ui/kwomain.h"

namespace kwo {

TMainForm::TMainForm(Catalogue& catalogue, QWidget* parent)
    : QMainWindow(parent), catalogue_(catalogue) {
    setWindowTitle(QStringLiteral("KWO Quarterly Article Index - version 2.38"));
    setFixedSize(820, 740);
}

}  // namespace kwo
