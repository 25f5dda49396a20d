#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace kwo {

// A font by family and height in pixels.
QFont PixelFont(const QString& family, int pixels, bool bold = false, bool italic = false);

// A label whose text is centred at the top of a box of fixed place and size.
QLabel* CentredLabel(QWidget* parent, QRect place, const QString& text = {});

}  // namespace kwo
