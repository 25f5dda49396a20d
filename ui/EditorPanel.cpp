#include "ui/EditorPanel.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "catalogue/Catalogue.h"
#include "catalogue/EditEntry.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/TextCodec.h"

namespace kwo {
namespace {

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A preset answers a click anywhere in its box, not only on its circle and caption.
class PresetButton : public QRadioButton {
  public:
    PresetButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {}

  protected:
    bool hitButton(const QPoint& at) const override { return rect().contains(at); }
};

QLineEdit* EditBox(QWidget* parent, QRect place) {
    auto* box = new QLineEdit(parent);
    box->setGeometry(place);
    return box;
}

QLabel* Label(QWidget* parent, QRect place, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

}  // namespace

TEditor::TEditor(QWidget* parent, Catalogue& catalogue, Dialogs& dialogs, CommandRunner run,
                 Reload reload)
    : BevelPanel(parent,
                 {.outer = Bevel::Raised, .bevelWidth = 3, .borderWidth = 1, .singleBorder = true}),
      catalogue_(catalogue),
      dialogs_(dialogs),
      run_(std::move(run)),
      reload_(std::move(reload)) {
    setObjectName(QStringLiteral("Editor"));
    setGeometry(160, 302, 577, 299);
    SetCaption(QStringLiteral("Editor"));

    Image1 = new QLabel(this);
    Image1->setGeometry(420, 182, 138, 106);
    Image1->setPixmap(QPixmap(QStringLiteral(":/images/picture.png")));

    GroupBox1 = new QGroupBox(QStringLiteral("Article Title"), this);
    GroupBox1->setGeometry(10, 10, 540, 61);
    GroupBox1->setFont(PixelFont(13, true));
    T_Title = EditBox(GroupBox1, {8, 24, 521, 24});
    SetTextColour(T_Title, Qt::black);

    GroupBox2 = new QGroupBox(QStringLiteral("Author"), this);
    GroupBox2->setGeometry(10, 72, 543, 113);
    Label1 = Label(GroupBox2, {10, 30, 98, 16}, QStringLiteral("Forename . . . . ."));
    Label2 = Label(GroupBox2, {10, 74, 92, 16}, QStringLiteral("Surname . . . . ."));
    Label6 = Label(GroupBox2, {6, 90, 96, 16}, QStringLiteral("(or Organisation)"));
    T_Author01 = EditBox(GroupBox2, {114, 24, 191, 24});
    T_Author02 = EditBox(GroupBox2, {114, 66, 191, 24});
    for (QLineEdit* name : {T_Author01, T_Author02}) {
        name->setFont(PixelFont(13, true));
        SetTextColour(name, QColor(0, 0, 128));
    }
    presets_ = new QButtonGroup(this);
    NASAbutton = AddPreset(QStringLiteral("NASA"), {320, 16, 113, 17}, "NASA", "Earth Observatory");
    ESAbutton = AddPreset(QStringLiteral("ESA"), {320, 34, 113, 17}, "European", "Space Agency");
    MODISButton =
        AddPreset(QStringLiteral("MODIS IOD"), {320, 52, 113, 17}, "MODIS Web", "Image of the Day");
    CopernicusButton = AddPreset(QStringLiteral("Copernicus IOD"), {320, 70, 113, 17}, "Copernicus",
                                 "Image of the Day");
    Clearbutton = AddPreset(QStringLiteral("Clear Name Fields"), {320, 88, 150, 17}, "", "");
    Label3 = Label(GroupBox2, {490, 24, 40, 23}, QStringLiteral("Page"));
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    T_page = EditBox(GroupBox2, {490, 44, 40, 24});

    GroupBox4 = new QGroupBox(this);
    GroupBox4->setGeometry(10, 186, 173, 49);
    GroupBox4->setFont(PixelFont(13, true));
    Label4 = Label(GroupBox4, {10, 18, 86, 16}, QStringLiteral("Issue Number"));
    T_issue = EditBox(GroupBox4, {108, 14, 49, 24});
    GroupBox5 = new QGroupBox(this);
    GroupBox5->setGeometry(10, 234, 175, 51);
    GroupBox5->setFont(PixelFont(13, true));
    Label5 = Label(GroupBox5, {10, 22, 80, 16}, QStringLiteral("Year of Issue"));
    T_year = EditBox(GroupBox5, {108, 18, 51, 24});
    for (QLineEdit* number : {T_issue, T_year}) {
        SetTextColour(number, QColor(128, 0, 0));
    }

    SaveNew = new QPushButton(QStringLiteral("&Save"), this);
    SaveNew->setGeometry(196, 196, 85, 37);
    SaveNew->setDefault(true);
    QuitEdit = new QPushButton(QStringLiteral("E&xit"), this);
    QuitEdit->setGeometry(196, 244, 85, 37);

    // A preset is a stop of its own only while it is checked.
    setTabOrder(T_Title, T_Author01);
    setTabOrder(T_Author01, T_Author02);
    setTabOrder(T_Author02, NASAbutton);
    setTabOrder(NASAbutton, ESAbutton);
    setTabOrder(ESAbutton, Clearbutton);
    setTabOrder(Clearbutton, T_page);
    setTabOrder(T_page, MODISButton);
    setTabOrder(MODISButton, CopernicusButton);
    setTabOrder(CopernicusButton, T_issue);
    setTabOrder(T_issue, T_year);
    setTabOrder(T_year, SaveNew);
    setTabOrder(SaveNew, QuitEdit);

    connect(SaveNew, &QPushButton::clicked, this, [this] { run_([this] { SaveNewClick(); }); });
    connect(QuitEdit, &QPushButton::clicked, this, [this] { run_([this] { QuitEditClick(); }); });
    HoldKeyboard(QuitEdit);
    // A screen reader names each box after its label.
    setAccessibleName(QStringLiteral("Article editor"));
    T_Title->setAccessibleName(QStringLiteral("Article Title"));
    T_Author01->setAccessibleName(QStringLiteral("Forename"));
    T_Author02->setAccessibleName(QStringLiteral("Surname"));
    T_Author02->setAccessibleDescription(QStringLiteral("or Organisation"));
    T_page->setAccessibleName(QStringLiteral("Page"));
    T_issue->setAccessibleName(QStringLiteral("Issue Number"));
    T_year->setAccessibleName(QStringLiteral("Year of Issue"));
    Image1->setAccessibleName(QStringLiteral("Picture"));
    for (QLineEdit* box : {T_Title, T_Author01, T_Author02, T_page, T_issue, T_year}) {
        connect(box, &QLineEdit::returnPressed, this, [this] { run_([this] { SaveNewClick(); }); });
        connect(box, &QLineEdit::textEdited, this, [this] { typedSinceSave_ = true; });
    }
    hide();
}

QRadioButton* TEditor::AddPreset(const QString& caption, QRect place, const char* forename,
                                 const char* surname) {
    auto* button = new PresetButton(caption, GroupBox2);
    button->setGeometry(place);
    button->setFocusPolicy(Qt::NoFocus);
    presets_->addButton(button);
    // Acts only when the button becomes the checked one.
    connect(button, &QRadioButton::toggled, this, [this, button, forename, surname](bool checked) {
        button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::NoFocus);
        if (checked) {
            T_Author01->setText(QString::fromLatin1(forename));
            T_Author02->setText(QString::fromLatin1(surname));
            typedSinceSave_ = true;
        }
    });
    return button;
}

void TEditor::UncheckPresets() {
    presets_->setExclusive(false);
    for (QAbstractButton* button : presets_->buttons()) {
        button->setChecked(false);
    }
    presets_->setExclusive(true);
}

void TEditor::ShowForEntry() {
    move(100, 120);
    show();
    T_Title->setFocus(Qt::OtherFocusReason);
}

void TEditor::Fill(const EntryTexts& entry) {
    T_Title->setText(ToDisplayText(entry.title));
    T_Author01->setText(ToDisplayText(entry.forename));
    T_Author02->setText(ToDisplayText(entry.surname));
    T_page->setText(ToDisplayText(entry.page));
    T_year->setText(ToDisplayText(entry.year));
    T_issue->setText(ToDisplayText(entry.issue));
    typedSinceSave_ = false;
}

EntryTexts TEditor::Texts() const {
    return {ToCatalogueBytes(T_Title->text()),    ToCatalogueBytes(T_Author01->text()),
            ToCatalogueBytes(T_Author02->text()), ToCatalogueBytes(T_page->text()),
            ToCatalogueBytes(T_year->text()),     ToCatalogueBytes(T_issue->text())};
}

void TEditor::SaveNewClick() {
    const EntryTexts entry = Texts();
    UncheckPresets();
    if (SaveEntry(catalogue_, dialogs_, entry) == EntryCheck::Passed) {
        // Issue and year stay for the next article of the same issue.
        for (QLineEdit* box : {T_Title, T_Author01, T_Author02, T_page}) {
            box->clear();
        }
        typedSinceSave_ = false;
        T_Title->setFocus(Qt::OtherFocusReason);
    }
    if (catalogue_.EditMode != 0) {
        hide();
        reload_();
    }
}

void TEditor::QuitEditClick() {
    typedSinceSave_ = false;
    hide();
    reload_();
}

// Enter on a focused button presses it; anywhere else in the panel it saves. The edit boxes
// answer Enter themselves.
void TEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (qobject_cast<QLineEdit*>(focusWidget()) != nullptr) {
            return;
        }
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        (button != nullptr ? button : SaveNew)->click();
        return;
    }
    BevelPanel::keyPressEvent(event);
}

}  // namespace kwo
