#include "ui/Widgets.h"

#include <QLabel>

namespace kwo {

QLabel* CentredLabel(QWidget* parent, QRect place, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

}  // namespace kwo
