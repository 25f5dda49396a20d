#include "ui/ExportPanel.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "catalogue/Catalogue.h"
#include "catalogue/IssueExport.h"
#include "ui/Fonts.h"
#include "ui/Widgets.h"

namespace kwo {

TExportPanel::TExportPanel(QWidget* parent, Catalogue& catalogue, CommandRunner run)
    : BevelPanel(parent, {.outer = Bevel::Lowered, .inner = Bevel::Raised, .bevelWidth = 3}),
      catalogue_(catalogue),
      run_(std::move(run)) {
    setObjectName(QStringLiteral("Panel2"));
    setGeometry(285, 144, 232, 337);
    setFont(PixelFont(15));
    const QFont bold = PixelFont(15, true);

    Label10 = CentredLabel(this, {6, 8, 220, 25}, QStringLiteral("Print contents to file"));
    Label10->setFont(bold);
    selector = CentredLabel(this, {6, 32, 220, 17});
    RadioButton1 = new QRadioButton(QStringLiteral("Save as TAB separated TEXT file"), this);
    RadioButton1->setGeometry(8, 67, 217, 17);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Save as HTML file"), this);
    RadioButton2->setGeometry(8, 88, 177, 17);
    // Arial's width of the first choice is more than its place holds: both are drawn in the
    // narrow cut, whole and alike.
    for (QRadioButton* choice : {RadioButton1, RadioButton2}) {
        choice->setFont(NarrowPixelFont(15));
    }

    ListBox2 = new QListWidget(this);
    ListBox2->setGeometry(24, 128, 185, 121);
    ListBox2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox2->setUniformItemSizes(true);
    ListBox2->viewport()->installEventFilter(this);

    Label11 = CentredLabel(this, {32, 260, 169, 17}, QStringLiteral("Double-click to select"));
    Label11->setFont(bold);
    QPalette maroon = Label11->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label11->setPalette(maroon);

    Button1 = new QPushButton(QStringLiteral("Quit without Saving"), this);
    Button1->setGeometry(32, 288, 169, 33);
    Button1->setFont(bold);
    connect(Button1, &QPushButton::clicked, this, &TExportPanel::Button1Click);
    HoldKeyboard(Button1);
    setAccessibleName(QStringLiteral("Print contents to file"));
    ListBox2->setAccessibleName(QStringLiteral("Issues"));
    ListBox2->installEventFilter(this);

    setTabOrder(Button1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, ListBox2);
    hide();
}

// A double-click anywhere in the list is the choice, also where no entry is.
bool TExportPanel::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the highlighted issue chooses it, as a double-click does.
    if ((watched == ListBox2->viewport() && event->type() == QEvent::MouseButtonDblClick) ||
        (watched == ListBox2 && IsEnterKey(event))) {
        run_([this] { ListBox2DblClick(); });
        return true;
    }
    return BevelPanel::eventFilter(watched, event);
}

void TExportPanel::PrinttoFileClick() {
    ListBox2->clear();
    show();
    FindHighestIssue(catalogue_);
    selector->setText(QStringLiteral("Select issue (1 - %1)").arg(catalogue_.HighestIssue));
    QStringList headings;
    for (std::int32_t issue = 1; issue <= catalogue_.HighestIssue; ++issue) {
        headings << QString::fromStdString(IssueHeading(issue));
    }
    ListBox2->addItems(headings);
    ListBox2->setCurrentRow(-1);
    ListBox2->clearSelection();
}

void TExportPanel::ListBox2DblClick() {
    const QList<QListWidgetItem*> selected = ListBox2->selectedItems();
    const std::int32_t issue = selected.isEmpty() ? 0 : ListBox2->row(selected.front()) + 1;
    ExportIssue(catalogue_, issue, RadioButton1->isChecked());
    hide();
}

void TExportPanel::Button1Click() {
    hide();
}

}  // namespace kwo
