/*
 * Builds a dialog with three exclusive choices of years and an optional title, and turns the
 * answer into values. The checked radio button governs both ends: it enables the year boxes that
 * belong to it, and Years reads those same boxes. The buttons only accept or reject, so the caller
 * reads Years and Title from the dialog object once it has been accepted.
 */
#include "ui/PrintIndexDialog.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/Widgets.h"

namespace kwo {
namespace {

QSpinBox* YearBox(QWidget* parent, std::int32_t value, const QString& name) {
    auto* box = new QSpinBox(parent);
    // The range comes before the value: a spin box starts with 0 to 99, so 1995 set first would be
    // cut to 99. A value outside 1 to 9999 is brought to the nearer end.
    box->setRange(1, 9999);
    box->setValue(value);
    box->setAccessibleName(name);
    return box;
}

}  // namespace

PrintIndexDialog::PrintIndexDialog(QWidget* parent, std::int32_t firstYear,
                                   std::optional<std::pair<std::int32_t, std::int32_t>> yearsHeld)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print Index"));
    setObjectName(QStringLiteral("printindexdialog"));
    auto* years = new QGroupBox(QStringLiteral("Years"), this);
    auto* grid = new QGridLayout(years);
    // The three buttons share the group box as their parent, which makes them exclude one another.
    oneYear = new QRadioButton(QStringLiteral("&One year:"), years);
    year = YearBox(years, firstYear, QStringLiteral("Year"));
    yearRange = new QRadioButton(QStringLiteral("&From"), years);
    // With no years held, both ends of the range start at firstYear.
    const auto [first, last] = yearsHeld.value_or(std::pair(firstYear, firstYear));
    fromYear = YearBox(years, first, QStringLiteral("From year"));
    toYear = YearBox(years, last, QStringLiteral("To year"));
    auto* to = new QLabel(QStringLiteral("&to"), years);
    to->setBuddy(toYear);
    allYears = new QRadioButton(QStringLiteral("&All years"), years);
    grid->addWidget(oneYear, 0, 0);
    grid->addWidget(year, 0, 1);
    grid->addWidget(yearRange, 1, 0);
    grid->addWidget(fromYear, 1, 1);
    grid->addWidget(to, 1, 2);
    grid->addWidget(toYear, 1, 3);
    grid->addWidget(allYears, 2, 0, 1, 4);
    oneYear->setChecked(true);
    // A year box is used where its choice is made.
    const auto follow = [this] {
        year->setEnabled(oneYear->isChecked());
        fromYear->setEnabled(yearRange->isChecked());
        toYear->setEnabled(yearRange->isChecked());
    };
    for (QRadioButton* choice : {oneYear, yearRange, allYears}) {
        connect(choice, &QRadioButton::toggled, this, follow);
    }
    // oneYear was checked before the signals were connected, so the first state of the boxes has
    // to be set by a direct call.
    follow();

    auto* titleForm = new QFormLayout;
    title = new QLineEdit(this);
    title->setPlaceholderText(QStringLiteral("The magazine's name and the years"));
    titleForm->addRow(QStringLiteral("&Title:"), title);
    title->setAccessibleName(QStringLiteral("Title of the index"));

    previewButton = new QPushButton(QStringLiteral("Pre&view..."), this);
    previewButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    connect(previewButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(previewButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(years);
    layout->addLayout(titleForm);
    layout->addLayout(buttons);
    setAccessibleName(QStringLiteral("Print Index"));
    // Each control is found by the name of its member (the tests, the screenshot tour).
    NameControls({{oneYear, "oneYear"},
                  {year, "year"},
                  {yearRange, "yearRange"},
                  {fromYear, "fromYear"},
                  {toYear, "toYear"},
                  {allYears, "allYears"},
                  {title, "title"},
                  {previewButton, "previewButton"},
                  {cancelButton, "cancelButton"}});
}

IndexYears PrintIndexDialog::Years() const {
    if (oneYear->isChecked()) {
        return {year->value(), year->value()};
    }
    if (yearRange->isChecked()) {
        // The ends may be entered in either order: from 1998 to 1990 gives 1990 and 1998.
        return {std::min(fromYear->value(), toYear->value()),
                std::max(fromYear->value(), toYear->value())};
    }
    // What remains is the choice of all years, given as a default IndexYears.
    return {};
}

QString PrintIndexDialog::Title() const {
    // The placeholder is no part of text(), so an untouched box, or one holding only spaces, gives
    // an empty string.
    return title->text().trimmed();
}

}  // namespace kwo
