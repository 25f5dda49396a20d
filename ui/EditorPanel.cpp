/*
 * Holds the six texts of one article and carries them to the catalogue. A command sets the mode, a
 * pick fills the boxes and notes which record they came from, and Save hands the texts together
 * with that target to SaveEntry. Two flags run beside the texts: one tells whether there is typing
 * not yet saved, the other whether changes are waiting to be laid over the next entry picked for
 * change. Hiding the panel clears neither texts nor flags.
 */
#include "ui/EditorPanel.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "catalogue/editing/ArticleDetailsEdit.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/file/Catalogue.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

namespace kwo {
namespace {

// Line edits draw with the Text role and labels with WindowText, so setting both serves either
// kind. The palette is copied first to keep the widget's other colours.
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

EditorPanel::EditorPanel(QWidget* parent, Catalogue& catalogue, EditHistory& history,
                         Dialogs& dialogs, CommandRunner run, Reload reload)
    : BevelPanel(parent,
                 {.outer = Bevel::Raised, .bevelWidth = 3, .borderWidth = 1, .singleBorder = true}),
      catalogue_(catalogue),
      history_(history),
      dialogs_(dialogs),
      run_(std::move(run)),
      reload_(std::move(reload)) {
    setObjectName(QStringLiteral("Editor"));
    setGeometry(160, 302, 577, 299);
    SetCaption(QStringLiteral("Editor"));

    imageLabel = new QLabel(this);
    imageLabel->setGeometry(420, 182, 138, 106);
    imageLabel->setPixmap(QPixmap(QStringLiteral(":/images/picture.png")));

    titleGroup = new QGroupBox(QStringLiteral("Article Title"), this);
    titleGroup->setGeometry(10, 10, 540, 61);
    titleGroup->setFont(PixelFont(13, true));
    titleEdit = EditBox(titleGroup, {8, 24, 521, 24});
    SetTextColour(titleEdit, Qt::black);

    authorGroup = new QGroupBox(QStringLiteral("Author"), this);
    authorGroup->setGeometry(10, 72, 543, 113);
    forenameLabel = Label(authorGroup, {10, 30, 98, 16}, QStringLiteral("Forename . . . . ."));
    surnameLabel = Label(authorGroup, {10, 74, 92, 16}, QStringLiteral("Surname . . . . ."));
    organisationLabel = Label(authorGroup, {6, 90, 96, 16}, QStringLiteral("(or Organisation)"));
    forenameEdit = EditBox(authorGroup, {114, 24, 191, 24});
    surnameEdit = EditBox(authorGroup, {114, 66, 191, 24});
    // The author group is given no font of its own, so its two name boxes get the bold one
    // directly; the title, issue and year boxes inherit it from their groups.
    for (QLineEdit* name : {forenameEdit, surnameEdit}) {
        name->setFont(PixelFont(13, true));
        SetTextColour(name, QColor(0, 0, 128));
    }
    presets_ = new QButtonGroup(this);
    nasaPreset = AddPreset(QStringLiteral("NASA"), {320, 16, 113, 17}, "NASA", "Earth Observatory");
    esaPreset = AddPreset(QStringLiteral("ESA"), {320, 34, 113, 17}, "European", "Space Agency");
    modisPreset =
        AddPreset(QStringLiteral("MODIS IOD"), {320, 52, 113, 17}, "MODIS Web", "Image of the Day");
    copernicusPreset = AddPreset(QStringLiteral("Copernicus IOD"), {320, 70, 113, 17}, "Copernicus",
                                 "Image of the Day");
    clearPreset = AddPreset(QStringLiteral("Clear Name Fields"), {320, 88, 150, 17}, "", "");
    pageLabel = Label(authorGroup, {490, 24, 40, 23}, QStringLiteral("Page"));
    pageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pageEdit = EditBox(authorGroup, {490, 44, 40, 24});

    issueGroup = new QGroupBox(this);
    issueGroup->setGeometry(10, 186, 173, 49);
    issueGroup->setFont(PixelFont(13, true));
    issueLabel = Label(issueGroup, {10, 18, 86, 16}, QStringLiteral("Issue Number"));
    issueEdit = EditBox(issueGroup, {108, 14, 49, 24});
    yearGroup = new QGroupBox(this);
    yearGroup->setGeometry(10, 234, 175, 51);
    yearGroup->setFont(PixelFont(13, true));
    yearLabel = Label(yearGroup, {10, 22, 80, 16}, QStringLiteral("Year of Issue"));
    yearEdit = EditBox(yearGroup, {108, 18, 51, 24});
    for (QLineEdit* number : {issueEdit, yearEdit}) {
        SetTextColour(number, QColor(128, 0, 0));
    }

    saveButton = new QPushButton(QStringLiteral("&Save"), this);
    saveButton->setGeometry(196, 196, 85, 37);
    saveButton->setDefault(true);
    exitButton = new QPushButton(QStringLiteral("E&xit"), this);
    exitButton->setGeometry(196, 244, 85, 37);

    // A preset is a stop of its own only while it is checked.
    setTabOrder(titleEdit, forenameEdit);
    setTabOrder(forenameEdit, surnameEdit);
    setTabOrder(surnameEdit, nasaPreset);
    setTabOrder(nasaPreset, esaPreset);
    setTabOrder(esaPreset, clearPreset);
    setTabOrder(clearPreset, pageEdit);
    // The page box comes before the last two presets, unlike the order of creation. Each call
    // places its second widget after its first, so the calls must run from the head of the chain
    // to its end.
    setTabOrder(pageEdit, modisPreset);
    setTabOrder(modisPreset, copernicusPreset);
    setTabOrder(copernicusPreset, issueEdit);
    setTabOrder(issueEdit, yearEdit);
    setTabOrder(yearEdit, saveButton);
    setTabOrder(saveButton, exitButton);

    connect(saveButton, &QPushButton::clicked, this, [this] { run_([this] { SaveClick(); }); });
    connect(exitButton, &QPushButton::clicked, this, [this] { run_([this] { ExitClick(); }); });
    HoldKeyboard(exitButton);
    // A screen reader names each box after its label.
    setAccessibleName(QStringLiteral("Article editor"));
    titleEdit->setAccessibleName(QStringLiteral("Article Title"));
    forenameEdit->setAccessibleName(QStringLiteral("Forename"));
    surnameEdit->setAccessibleName(QStringLiteral("Surname"));
    surnameEdit->setAccessibleDescription(QStringLiteral("or Organisation"));
    pageEdit->setAccessibleName(QStringLiteral("Page"));
    issueEdit->setAccessibleName(QStringLiteral("Issue Number"));
    yearEdit->setAccessibleName(QStringLiteral("Year of Issue"));
    imageLabel->setAccessibleName(QStringLiteral("Picture"));
    for (QLineEdit* box : {titleEdit, forenameEdit, surnameEdit, pageEdit, issueEdit, yearEdit}) {
        connect(box, &QLineEdit::returnPressed, this, [this] { run_([this] { SaveClick(); }); });
        // textEdited fires for the user's typing but not for setText, so code that fills a box has
        // to set or clear the flag itself.
        connect(box, &QLineEdit::textEdited, this, [this] { typedSinceSave_ = true; });
    }
    // Hidden explicitly, because a child widget would otherwise appear together with its parent.
    hide();
    // Each control is found by the name of its member (the tests, the screenshot tour).
    NameControls({{imageLabel, "imageLabel"},
                  {titleGroup, "titleGroup"},
                  {titleEdit, "titleEdit"},
                  {authorGroup, "authorGroup"},
                  {forenameLabel, "forenameLabel"},
                  {surnameLabel, "surnameLabel"},
                  {organisationLabel, "organisationLabel"},
                  {forenameEdit, "forenameEdit"},
                  {surnameEdit, "surnameEdit"},
                  {nasaPreset, "nasaPreset"},
                  {esaPreset, "esaPreset"},
                  {modisPreset, "modisPreset"},
                  {copernicusPreset, "copernicusPreset"},
                  {clearPreset, "clearPreset"},
                  {pageLabel, "pageLabel"},
                  {pageEdit, "pageEdit"},
                  {issueGroup, "issueGroup"},
                  {issueLabel, "issueLabel"},
                  {issueEdit, "issueEdit"},
                  {yearGroup, "yearGroup"},
                  {yearLabel, "yearLabel"},
                  {yearEdit, "yearEdit"},
                  {saveButton, "saveButton"},
                  {exitButton, "exitButton"}});
}

// Builds one author preset. The two names are captured as bare pointers and read at each later
// check, so callers must pass text that outlives the button, as string literals do. Empty names
// clear both boxes.
QRadioButton* EditorPanel::AddPreset(const QString& caption, QRect place, const char* forename,
                                     const char* surname) {
    auto* button = new PresetButton(caption, authorGroup);
    button->setGeometry(place);
    button->setFocusPolicy(Qt::NoFocus);
    presets_->addButton(button);
    // Acts only when the button becomes the checked one.
    connect(button, &QRadioButton::toggled, this, [this, button, forename, surname](bool checked) {
        button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::NoFocus);
        if (checked) {
            forenameEdit->setText(QString::fromLatin1(forename));
            surnameEdit->setText(QString::fromLatin1(surname));
            typedSinceSave_ = true;
        }
    });
    return button;
}

// An exclusive group does not let its checked button be unchecked, so exclusivity is lifted for
// the loop and then restored. The names a preset put in stay in the boxes. Afterwards the same
// preset can be chosen again; while still checked, it would not answer a second click.
void EditorPanel::UncheckPresets() {
    presets_->setExclusive(false);
    for (QAbstractButton* button : presets_->buttons()) {
        button->setChecked(false);
    }
    presets_->setExclusive(true);
}

void EditorPanel::ShowForEntry() {
    // Replaces the place set in the constructor at each opening; the size stays 577 by 299.
    move(100, 120);
    show();
    titleEdit->setFocus(Qt::OtherFocusReason);
}

// Replaces all six texts, whatever was typed, and counts the result as saved; a caller that lays
// typing on top has to do so afterwards.
void EditorPanel::Fill(const EntryTexts& entry) {
    titleEdit->setText(ToDisplayText(entry.title));
    forenameEdit->setText(ToDisplayText(entry.forename));
    surnameEdit->setText(ToDisplayText(entry.surname));
    pageEdit->setText(ToDisplayText(entry.page));
    yearEdit->setText(ToDisplayText(entry.year));
    issueEdit->setText(ToDisplayText(entry.issue));
    typedSinceSave_ = false;
}

// The braces fill EntryTexts by position, so the order matters: year comes before issue, although
// the issue box stands above it.
EntryTexts EditorPanel::Texts() const {
    return {ToCatalogueBytes(titleEdit->text()),   ToCatalogueBytes(forenameEdit->text()),
            ToCatalogueBytes(surnameEdit->text()), ToCatalogueBytes(pageEdit->text()),
            ToCatalogueBytes(yearEdit->text()),    ToCatalogueBytes(issueEdit->text())};
}

// Takes the boxes' text as it stands, not converted to catalogue bytes, so characters outside the
// code page are kept. Typing that waits for the next pick goes out with a blank target, since it
// belongs to no record yet.
EntryDraft EditorPanel::Draft() const {
    EntryDraft draft;
    for (const QLineEdit* box : TextBoxes()) {
        draft.texts << box->text();
    }
    draft.target = target_;
    if (typingForNextPick_) {
        draft.target = EditTarget{};  // a new entry's until it is given to one picked
    }
    return draft;
}

void EditorPanel::RestoreDraft(const EntryDraft& draft) {
    const std::array<QLineEdit*, 6> boxes = TextBoxes();
    // Bounded by both lengths, so a draft with fewer texts leaves the remaining boxes as they are.
    for (std::size_t n = 0; n < boxes.size() && n < static_cast<std::size_t>(draft.texts.size());
         ++n) {
        boxes[n]->setText(draft.texts[static_cast<qsizetype>(n)]);
    }
    target_ = draft.target;
    typedSinceSave_ = true;
}

void EditorPanel::ApplyTypingToNextPick(const EntryTexts& original) {
    // StartNewEntry clears the flag for the next pick, so it has to run before the flag is set.
    StartNewEntry();
    typingForNextPick_ = true;
    const std::array<QLineEdit*, 6> boxes = TextBoxes();
    const std::array<const std::string*, 6> before = {&original.title,   &original.forename,
                                                      &original.surname, &original.page,
                                                      &original.year,    &original.issue};
    // Both sides are compared as display text. With "12" as the original page and "14" in the box,
    // slot 3 holds "14"; a title left alone gives an empty slot, so the next entry keeps its own.
    for (std::size_t n = 0; n < boxes.size(); ++n) {
        editsForNextPick_[n] = boxes[n]->text() == ToDisplayText(*before[n])
                                   ? std::nullopt
                                   : std::optional(boxes[n]->text());
    }
}

void EditorPanel::FillPicked(const EntryTexts& entry, std::int64_t position,
                             const ArticleRecord& picked) {
    // Fill has to come first, since it overwrites the boxes and clears the unsaved flag. With "14"
    // waiting for the page, an entry picked for change from page "30" then shows "14" and counts
    // as unsaved.
    Fill(entry);
    // A pick in another mode leaves the waiting changes for a later one; a pick for change uses
    // them up.
    if (typingForNextPick_ && target_.mode == EditMode::Change) {
        typingForNextPick_ = false;
        const std::array<QLineEdit*, 6> boxes = TextBoxes();
        for (std::size_t n = 0; n < boxes.size(); ++n) {
            if (editsForNextPick_[n]) {
                boxes[n]->setText(*editsForNextPick_[n]);
                typedSinceSave_ = true;
            }
        }
    }
    target_.position = position;
    target_.filledForChange = target_.mode == EditMode::Change;
    target_.picked = picked;
}

void EditorPanel::SaveClick() {
    const EntryTexts entry = Texts();
    UncheckPresets();
    // What the record cannot hold of the typing (a character outside its code page, a text
    // longer than its field) is kept whole in the article's details.
    const std::optional<ArticleDetails> current =
        target_.OverwritesPicked()
            ? DetailsOfRecord(catalogue_, static_cast<std::int32_t>(target_.position + 1))
            : std::nullopt;
    // Positions count from 0 and records from 1, so position 4 looks up the details of record 5
    // above. The names and title are passed as whole UTF-8 text beside the record built from
    // catalogue bytes, which may hold less.
    const std::optional<ArticleDetails> details = DetailsAfterSave(
        current, titleEdit->text().toStdString(), forenameEdit->text().toStdString(),
        surnameEdit->text().toStdString(), RecordFromEntry(entry));
    // The boxes are cleared only after a passed check, so a refused entry keeps its texts.
    if (SaveEntry(catalogue_, history_, dialogs_, entry, target_, details) == EntryCheck::Passed) {
        // Issue and year stay for the next article of the same issue.
        for (QLineEdit* box : {titleEdit, forenameEdit, surnameEdit, pageEdit}) {
            box->clear();
        }
        typedSinceSave_ = false;
        titleEdit->setFocus(Qt::OtherFocusReason);
    }
    // Adding leaves the panel open for the next article; the other modes deal with one picked
    // entry and close.
    if (target_.mode != EditMode::Add) {
        hide();
        reload_();
    }
}

void EditorPanel::ExitClick() {
    // Texts, target and flags are left alone, so ShowForEntry can bring the same typing back.
    hide();
    reload_();
}

// Enter on a focused button presses it; anywhere else in the panel it saves. The edit boxes
// answer Enter themselves.
void EditorPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A line edit emits returnPressed, which already runs SaveClick, and then lets the key
        // travel on to its parents. Returning here ends it; without this the same Enter would go
        // on to click Save and store the entry a second time.
        if (qobject_cast<QLineEdit*>(focusWidget()) != nullptr) {
            return;
        }
        // click() sends the key through the button's own handler, and so through the runner, just
        // as a mouse click does.
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        (button != nullptr ? button : saveButton)->click();
        return;
    }
    BevelPanel::keyPressEvent(event);
}

}  // namespace kwo
