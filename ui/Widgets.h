#pragma once

#include <QRect>
#include <QString>

class QEvent;
class QLabel;
class QWidget;

namespace kwo {

// A press of Return or Enter, without modifiers.
bool IsEnterKey(const QEvent* event);

// A label whose text is centred at the top of a box of fixed place and size.
QLabel* CentredLabel(QWidget* parent, QRect place, const QString& text = {});

}  // namespace kwo
