#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace kwo {

// Runs the menu's shortcuts wherever the focus is in the windows it serves, before the focused
// control sees the key (Ctrl+C in an edit box is a menu command, not a copy), and never while a
// message box, a dialog or an open menu has the keyboard.
class MenuShortcuts : public QObject {
  public:
    // Whether an edit box with the focus keeps the key for itself (Ctrl+Z undoes typing there).
    enum class InTextBoxes { MenuWins, TextBoxKeepsKey };

    explicit MenuShortcuts(QObject* parent = nullptr) : QObject(parent) {}

    void Add(const QKeySequence& key, std::function<void()> command,
             InTextBoxes inTextBoxes = InTextBoxes::MenuWins);
    void Serve(QWidget* window) { windows_.emplace_back(window); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Entry {
        QKeySequence key;
        std::function<void()> command;
        InTextBoxes inTextBoxes;
    };
    const Entry* Find(QObject* watched, QEvent* event) const;

    std::vector<Entry> entries_;
    std::vector<QPointer<QWidget>> windows_;
};

}  // namespace kwo
