/*
 * Lets the user pick an issue and a file format and passes both to ExportIssue. The controls are
 * made once, in a panel that starts hidden; OpenExportPanel refills the list from the catalogue at
 * each opening, so that list rows and issue numbers stay in step. The event filter turns a
 * double-click or Enter into a call of IssueDoubleClicked, which exports and hides the panel,
 * while the button hides it and writes nothing.
 */
#include "ui/ExportPanel.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "catalogue/file/Catalogue.h"
#include "catalogue/output/IssueExport.h"
#include "ui/Fonts.h"
#include "ui/Widgets.h"

namespace kwo {

// The catalogue is held by reference and must outlive the panel.
ExportPanel::ExportPanel(QWidget* parent, Catalogue& catalogue, CommandRunner run)
    : BevelPanel(parent, {.outer = Bevel::Lowered, .inner = Bevel::Raised, .bevelWidth = 3}),
      catalogue_(catalogue),
      run_(std::move(run)) {
    setObjectName(QStringLiteral("Panel2"));
    setGeometry(285, 144, 232, 337);
    setFont(PixelFont(15));
    const QFont bold = PixelFont(15, true);

    exportHeading = CentredLabel(this, {6, 8, 220, 25}, QStringLiteral("Print contents to file"));
    exportHeading->setFont(bold);
    selector = CentredLabel(this, {6, 32, 220, 17});
    textFormat = new QRadioButton(QStringLiteral("Save as TAB separated TEXT file"), this);
    textFormat->setGeometry(8, 67, 217, 17);
    textFormat->setChecked(true);
    htmlFormat = new QRadioButton(QStringLiteral("Save as HTML file"), this);
    htmlFormat->setGeometry(8, 88, 177, 17);
    // Arial's width of the first choice is more than its place holds: both are drawn in the
    // narrow cut, whole and alike.
    for (QRadioButton* choice : {textFormat, htmlFormat}) {
        choice->setFont(NarrowPixelFont(15));
    }

    issueList = new QListWidget(this);
    issueList->setGeometry(24, 128, 185, 121);
    issueList->setSelectionMode(QAbstractItemView::SingleSelection);
    issueList->setUniformItemSizes(true);
    // An item view gets its mouse events at the viewport but its keys at the list itself, so the
    // filter is installed on both.
    issueList->viewport()->installEventFilter(this);

    exportHint = CentredLabel(this, {32, 260, 169, 17}, QStringLiteral("Double-click to select"));
    exportHint->setFont(bold);
    QPalette maroon = exportHint->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    exportHint->setPalette(maroon);

    closeButton = new QPushButton(QStringLiteral("Quit without Saving"), this);
    closeButton->setGeometry(32, 288, 169, 33);
    closeButton->setFont(bold);
    connect(closeButton, &QPushButton::clicked, this, &ExportPanel::CloseClick);
    HoldKeyboard(closeButton);
    setAccessibleName(QStringLiteral("Print contents to file"));
    issueList->setAccessibleName(QStringLiteral("Issues"));
    issueList->installEventFilter(this);

    setTabOrder(closeButton, textFormat);
    setTabOrder(textFormat, htmlFormat);
    setTabOrder(htmlFormat, issueList);
    hide();
    // Each control is found by the name of its member (the tests, the screenshot tour).
    NameControls({{exportHeading, "exportHeading"},
                  {selector, "selector"},
                  {textFormat, "textFormat"},
                  {htmlFormat, "htmlFormat"},
                  {issueList, "issueList"},
                  {exportHint, "exportHint"},
                  {closeButton, "closeButton"}});
}

// A double-click anywhere in the list is the choice, also where no entry is.
bool ExportPanel::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the highlighted issue chooses it, as a double-click does.
    if ((watched == issueList->viewport() && event->type() == QEvent::MouseButtonDblClick) ||
        (watched == issueList && IsEnterKey(event))) {
        // The export goes through run_, unlike CloseClick, which is connected directly. Returning
        // true then keeps the list from handling the same event again.
        run_([this] { IssueDoubleClicked(); });
        return true;
    }
    return BevelPanel::eventFilter(watched, event);
}

void ExportPanel::OpenExportPanel() {
    issueList->clear();
    show();
    const std::int32_t highest = HighestIssue(catalogue_.Articles());
    selector->setText(QStringLiteral("Select issue (1 - %1)").arg(highest));
    QStringList headings;
    // Every number up to the highest gets a row, whether or not an article has that issue:
    // IssueDoubleClicked works the issue out from the row alone, so a skipped number would shift
    // all later ones.
    for (std::int32_t issue = 1; issue <= highest; ++issue) {
        headings << QString::fromStdString(IssueHeading(issue));
    }
    issueList->addItems(headings);
    // With no row selected at opening, Enter before a choice counts as no issue rather than the
    // first.
    issueList->setCurrentRow(-1);
    issueList->clearSelection();
}

void ExportPanel::IssueDoubleClicked() {
    const QList<QListWidgetItem*> selected = issueList->selectedItems();
    // Rows count from 0 and issues from 1: the fourth row is row 3 and gives issue 4. With nothing
    // selected the issue is 0, which is passed on to ExportIssue all the same.
    const std::int32_t issue = selected.isEmpty() ? 0 : issueList->row(selected.front()) + 1;
    // The two radio buttons share a parent and so exclude each other: text not checked means HTML.
    ExportIssue(catalogue_, issue, textFormat->isChecked());
    hide();
}

void ExportPanel::CloseClick() {
    hide();
}

}  // namespace kwo
