/*
 * Asks for a magazine title and a site address in a modal dialog and returns them trimmed, or
 * nothing when the dialog is not accepted. A check run at the start and on each edit of either box
 * words the hint and decides whether the accepting button is enabled, so an accepted answer has a
 * title, and an address that is either empty or one that SiteAddressOf takes.
 */
#include "ui/PublishingDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "web/Site.h"

namespace kwo {

std::optional<PublishingChoice> AskPublishingChoice(QWidget* parent,
                                                    const PublishingChoice& proposed) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Publish to Web"));
    auto* title = new QLineEdit(QString::fromStdString(proposed.title), &dialog);
    title->setObjectName(QStringLiteral("publishTitle"));
    title->setAccessibleName(QStringLiteral("Magazine title"));
    auto* address = new QLineEdit(QString::fromStdString(proposed.address), &dialog);
    address->setObjectName(QStringLiteral("publishAddress"));
    address->setAccessibleName(QStringLiteral("Site address"));
    address->setPlaceholderText(QStringLiteral("https://example.org/index/"));
    auto* hint = new QLabel(&dialog);
    hint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Choose Folder..."));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // Captures this function's locals by reference, which holds because exec runs the dialog
    // before they go out of scope.
    const auto check = [&] {
        const QString typed = address->text().trimmed();
        // An empty address passes without being parsed; spaces around the text count for nothing.
        const bool addressFits =
            typed.isEmpty() || web::SiteAddressOf(typed.toStdString()).has_value();
        hint->setText(addressFits
                          ? QStringLiteral("The address the pages will be read at names each page "
                                           "for search engines; leave it empty for a catalogue "
                                           "read from a disk.")
                          : QStringLiteral("The site's address is the http:// or https:// "
                                           "address of the folder the catalogue will be read at."));
        buttons->button(QDialogButtonBox::Ok)
            ->setEnabled(addressFits && !title->text().trimmed().isEmpty());
    };
    QObject::connect(title, &QLineEdit::textChanged, &dialog, check);
    QObject::connect(address, &QLineEdit::textChanged, &dialog, check);
    // The proposed texts were set before the signals were connected, so only this call checks a
    // proposal the user leaves unchanged.
    check();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Magazine &title:"), title);
    form->addRow(QStringLiteral("Site &address:"), address);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    dialog.resize(480, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The address goes back as typed, less its outer spaces, not in the form SiteAddressOf made of
    // it.
    return PublishingChoice{title->text().trimmed().toStdString(),
                            address->text().trimmed().toStdString()};
}

}  // namespace kwo
