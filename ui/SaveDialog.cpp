/*
 * Runs Qt's file dialogs modally and turns a cancelled dialog into nullopt, so a returned path is
 * never empty.
 */
#include "ui/SaveDialog.h"

#include <QDir>
#include <QFileDialog>

namespace kwo {

std::optional<QString> QtSaveDialog::Execute(QWidget* parent, const QString& initialFolder,
                                             const QString& proposedName) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file is accepted without a question, so the path returned may name a file that
    // already holds data.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDirectory(initialFolder);
    dialog.selectFile(QDir(initialFolder).filePath(proposedName));
    // The empty check protects front() below.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

std::optional<QString> QtSaveDialog::ChooseFolder(QWidget* parent, const QString& caption,
                                                  const QString& initialFolder) {
    const QString folder = QFileDialog::getExistingDirectory(parent, caption, initialFolder);
    // A cancelled folder dialog reports itself only by an empty string.
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace kwo
