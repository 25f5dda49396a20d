/*
 * Puts messages, yes/no questions, list choices and text prompts before the user as Qt dialogs,
 * each run with exec() so that the caller waits for the answer. The message and question methods
 * only choose icon, caption and button; local helpers build the box over parent_ and read its
 * result. Captions and questions pass through ToDisplayText, while the choices of ChooseOneText
 * and the text AskText returns are UTF-8. A cancelled list or text prompt gives nullopt.
 */
#include "ui/QtDialogs.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "ui/PublishingDialog.h"
#include "ui/TextCodec.h"

namespace kwo {
namespace {

// A box with one button, which Enter and Esc both press.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, std::string_view text,
             QMessageBox::StandardButton button) {
    QMessageBox box(icon, caption, ToDisplayText(text), button, parent);
    box.setDefaultButton(button);
    box.setEscapeButton(button);
    box.exec();
}

// Yes only when the user chose Yes; the close box counts as No.
bool AskYesNo(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
              std::string_view text) {
    // Starts with no standard button, so that the two added below, with their own translated
    // captions, are the only ones.
    QMessageBox box(icon, caption, ToDisplayText(text), QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QObject::tr("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QObject::tr("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    // Compared by pointer, because exec() gives no usable standard code for buttons added by role.
    return box.clickedButton() == yes;
}

// The item the user picks from a list offered in a combo box, the first proposed.
std::optional<std::size_t> ChooseItem(QWidget* parent, std::string_view caption,
                                      std::string_view question, const QStringList& items) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(ToDisplayText(caption));
    dialog.setLabelText(ToDisplayText(question));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // value(0) gives an empty string for an empty list, where items[0] would read out of range.
    dialog.setTextValue(items.value(0));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The dialog gives back text, not a position, so the texts must differ: from "A", "B", "A" the
    // third would come back as 0.
    const qsizetype chosen = items.indexOf(dialog.textValue());
    return chosen < 0 ? std::nullopt : std::optional<std::size_t>(chosen);
}

}  // namespace

void QtDialogs::PlainMessage(std::string_view text) {
    ShowBox(parent_, QMessageBox::NoIcon, QString::fromLatin1(ProgramTitle), text, QMessageBox::Ok);
}

void QtDialogs::InformationMessage(std::string_view text) {
    ShowBox(parent_, QMessageBox::Information, QObject::tr("Information"), text, QMessageBox::Ok);
}

bool QtDialogs::ConfirmQuestion(std::string_view text) {
    return AskYesNo(parent_, QMessageBox::Question, QObject::tr("Confirm"), text);
}

bool QtDialogs::WarningQuestion(std::string_view text) {
    return AskYesNo(parent_, QMessageBox::Warning, QObject::tr("Warning"), text);
}

void QtDialogs::ErrorBox(std::string_view message) {
    ShowBox(parent_, QMessageBox::Critical, QString::fromLatin1(ProgramTitle), message,
            QMessageBox::Ok);
}

void QtDialogs::ShortcutList(std::string_view text) {
    ShowBox(parent_, QMessageBox::Information, QObject::tr("Information"), text,
            QMessageBox::Cancel);
}

std::optional<std::size_t> QtDialogs::ChooseOne(std::string_view caption, std::string_view question,
                                                const std::vector<std::string>& choices) {
    QStringList items;
    for (const std::string& choice : choices) {
        items << ToDisplayText(choice);
    }
    return ChooseItem(parent_, caption, question, items);
}

// Differs from ChooseOne only in the choices, which are read as UTF-8; the caption and question
// are still converted by ToDisplayText. The index returned is the position in choices, as items is
// filled in the same order.
std::optional<std::size_t> QtDialogs::ChooseOneText(std::string_view caption,
                                                    std::string_view question,
                                                    const std::vector<std::string>& choices) {
    QStringList items;
    for (const std::string& choice : choices) {
        items << QString::fromStdString(choice);
    }
    return ChooseItem(parent_, caption, question, items);
}

// OK on an empty box returns an empty string, not nullopt, so a caller that needs text must test
// for both.
std::optional<std::string> QtDialogs::AskText(std::string_view caption, std::string_view question) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(ToDisplayText(caption));
    dialog.setLabelText(ToDisplayText(question));
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue().toStdString();
}

std::optional<PublishingChoice> QtDialogs::AskPublishing(const PublishingChoice& proposed) {
    return AskPublishingChoice(parent_, proposed);
}

}  // namespace kwo
