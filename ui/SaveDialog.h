#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace kwo {

// The file dialogs: the backup's save dialog and the web catalogue's folder dialog, each giving
// the full path chosen, or nothing when cancelled. The program shows the platform's dialogs;
// tests answer them from a script.
class SaveDialog {
  public:
    virtual ~SaveDialog() = default;
    virtual std::optional<QString> Execute(QWidget* parent, const QString& initialFolder,
                                           const QString& proposedName) = 0;
    virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& caption,
                                                const QString& initialFolder) = 0;
};

// No file-type filter, no default extension, no overwrite question of its own.
class QtSaveDialog : public SaveDialog {
  public:
    std::optional<QString> Execute(QWidget* parent, const QString& initialFolder,
                                   const QString& proposedName) override;
    // An existing folder, or a new one made in the dialog.
    std::optional<QString> ChooseFolder(QWidget* parent, const QString& caption,
                                        const QString& initialFolder) override;
};

}  // namespace kwo
