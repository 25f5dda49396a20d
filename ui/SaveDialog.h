#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace kwo {

// The file-save dialog of the backup: the full path chosen, or nothing when cancelled. The
// program shows the platform's dialog; tests answer it from a script.
class SaveDialog {
  public:
    virtual ~SaveDialog() = default;
    virtual std::optional<QString> Execute(QWidget* parent, const QString& initialFolder,
                                           const QString& proposedName) = 0;
};

// No file-type filter, no default extension, no overwrite question of its own.
class QtSaveDialog : public SaveDialog {
  public:
    std::optional<QString> Execute(QWidget* parent, const QString& initialFolder,
                                   const QString& proposedName) override;
};

}  // namespace kwo
