#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace kwo {

// A label whose text is centred at the top of a box of fixed place and size.
QLabel* CentredLabel(QWidget* parent, QRect place, const QString& text = {});

}  // namespace kwo
