/*
 * Small helpers for the panels: a test for the Enter keys, makers for labels and count tables, and
 * the naming of controls.
 */
#include "ui/Widgets.h"

#include <QHeaderView>
#include <QTableView>

#include <QKeyEvent>
#include <QLabel>

namespace kwo {

bool IsEnterKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    // The cast is valid only because the type check above let nothing but key presses through.
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Qt marks the numeric keypad's Enter with KeypadModifier, so that flag is masked out;
    // Shift+Enter still fails.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == 0;
}

QLabel* CentredLabel(QWidget* parent, QRect place, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

QTableView* CountedList(QWidget* parent, QRect place, QAbstractItemModel* model) {
    auto* list = new QTableView(parent);
    list->setGeometry(place);
    // The model goes in before the column settings below, because the header has no sections to
    // size until then.
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(18);
    list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->setColumnWidth(1, 64);
    list->setColumnWidth(2, 52);
    list->setWordWrap(false);
    return list;
}

void NameControls(std::initializer_list<std::pair<QObject*, const char*>> controls) {
    for (const auto& [control, name] : controls) {
        control->setObjectName(QString::fromLatin1(name));
    }
}

}  // namespace kwo
