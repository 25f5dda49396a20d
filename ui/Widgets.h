#pragma once

#include <QRect>
#include <QString>
#include <initializer_list>
#include <utility>

class QAbstractItemModel;
class QEvent;
class QObject;
class QLabel;
class QTableView;
class QWidget;

namespace kwo {

// A press of Return or Enter, without modifiers.
bool IsEnterKey(const QEvent* event);

// Gives each control the object name it is found by: its member's name in the panel.
void NameControls(std::initializer_list<std::pair<QObject*, const char*>> controls);

// A label whose text is centred at the top of a box of fixed place and size.
QLabel* CentredLabel(QWidget* parent, QRect place, const QString& text = {});

// A list of names with their counts and, in the likely variants, their group (columns 0, 1, 2):
// whole rows selected, several at once, read only, the name taking the width left.
QTableView* CountedList(QWidget* parent, QRect place, QAbstractItemModel* model);

}  // namespace kwo
