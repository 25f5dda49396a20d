/*
 * Matches key events against a table of key sequences and runs the command of the matching entry.
 * Add fills the table and Serve names the windows; eventFilter asks Find for an entry and passes
 * the event on when there is none. Entries are tried in the order they were added, so an earlier
 * one hides a later one with the same key.
 */
#include "ui/MenuShortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace kwo {

void MenuShortcuts::Add(const QKeySequence& key, std::function<void()> command,
                        InTextBoxes inTextBoxes) {
    entries_.push_back({key, std::move(command), inTextBoxes});
}

namespace {

bool IsTextBox(QObject* watched) {
    const auto* box = qobject_cast<QLineEdit*>(watched);
    // A read-only box does not count, so the menu gets the key there even for a TextBoxKeepsKey
    // entry.
    return box != nullptr && !box->isReadOnly();
}

}  // namespace

const MenuShortcuts::Entry* MenuShortcuts::Find(QObject* watched, QEvent* event) const {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
        return nullptr;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr) {
        return nullptr;
    }
    QWidget* window = widget->window();
    // A destroyed window leaves a null QPointer, which cannot equal the live window here.
    const bool served = std::any_of(windows_.begin(), windows_.end(),
                                    [window](const QPointer<QWidget>& w) { return w == window; });
    if (!served) {
        return nullptr;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const Entry& entry : entries_) {
        if (entry.key == pressed) {
            const bool boxKeepsKey =
                entry.inTextBoxes == InTextBoxes::TextBoxKeepsKey && IsTextBox(watched);
            // The search ends at the first equal key even when the box keeps it.
            return boxKeepsKey ? nullptr : &entry;
        }
    }
    return nullptr;
}

bool MenuShortcuts::eventFilter(QObject* watched, QEvent* event) {
    const Entry* entry = Find(watched, event);
    if (entry == nullptr) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed, so that no control takes the key as its own shortcut.
        event->accept();
        return true;
    }
    const std::function<void()> command = entry->command;  // the command may change the table
    command();
    return true;
}

}  // namespace kwo
