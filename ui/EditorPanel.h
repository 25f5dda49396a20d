#pragma once

#include <array>
#include <functional>
#include <optional>

#include "catalogue/editing/EditEntry.h"
#include "ui/BevelPanel.h"
#include "ui/EntryDraft.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kwo {

class Catalogue;
class Dialogs;

// The entry editor: the six texts of an article, five author presets, Save and Exit. It lies
// over the list and is not modal; its texts stay when it is hidden.
class EditorPanel : public BevelPanel {
  public:
    using CommandRunner = std::function<void(const std::function<void()>&)>;
    // Reloads the catalogue and lists it by author name.
    using Reload = std::function<void()>;

    EditorPanel(QWidget* parent, Catalogue& catalogue, EditHistory& history, Dialogs& dialogs,
                CommandRunner run, Reload reload);

    // Shows the panel at its place with the focus in the title.
    void ShowForEntry();
    void Fill(const EntryTexts& entry);
    EntryTexts Texts() const;

    void SaveClick();
    void ExitClick();
    // What the editor is for, and where its Save writes: set by the commands that open it and
    // by a pick, carried to each Save.
    const EditTarget& Target() const { return target_; }
    // A new entry: Save appends.
    void StartNewEntry() {
        target_.mode = EditMode::Add;
        target_.filledForChange = false;
        typingForNextPick_ = false;
    }
    // The pick list is opened for change or deletion; the entry held stays.
    void SetMode(EditMode mode) { target_.mode = mode; }
    // Fills the editor with the picked entry, the record at `position` (from 0) whose file bytes
    // are `picked`; while the mode is change, Save writes over it.
    // A typing kept for an entry since changed elsewhere is put on the next entry picked instead
    // of that entry's texts.
    void FillPicked(const EntryTexts& entry, std::int64_t position, const ArticleRecord& picked);
    // What the typing held changed of `original` (the fields that differ from it) is put on the
    // next entry picked for change, over that entry's own texts; until then the typing is a new
    // entry's, also as a draft kept.
    void ApplyTypingToNextPick(const EntryTexts& original);
    // Whether the editor holds text the user typed (or a preset put in) and has not saved, open
    // or hidden: Exit and Esc hide the panel with its texts.
    bool HoldsUnsavedTyping() const { return typedSinceSave_; }
    // The typing as it stands, with what the editor is open for; and that typing given back.
    EntryDraft Draft() const;
    void RestoreDraft(const EntryDraft& draft);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The controls, found by these names (NameControls).
    QLabel* imageLabel;
    QGroupBox* titleGroup;
    QLineEdit* titleEdit;
    QGroupBox* authorGroup;
    QLabel* forenameLabel;
    QLabel* surnameLabel;
    QLabel* organisationLabel;
    QLineEdit* forenameEdit;
    QLineEdit* surnameEdit;
    QRadioButton* nasaPreset;
    QRadioButton* esaPreset;
    QRadioButton* modisPreset;
    QRadioButton* copernicusPreset;
    QRadioButton* clearPreset;
    QLabel* pageLabel;
    QLineEdit* pageEdit;
    QGroupBox* issueGroup;
    QLabel* issueLabel;
    QLineEdit* issueEdit;
    QGroupBox* yearGroup;
    QLabel* yearLabel;
    QLineEdit* yearEdit;
    QPushButton* saveButton;
    QPushButton* exitButton;
    // The six boxes in the order of an entry's texts: title, forename, surname, page, year,
    // issue.
    std::array<QLineEdit*, 6> TextBoxes() const {
        return {titleEdit, forenameEdit, surnameEdit, pageEdit, yearEdit, issueEdit};
    }
    QRadioButton* AddPreset(const QString& caption, QRect place, const char* forename,
                            const char* surname);
    void UncheckPresets();

    Catalogue& catalogue_;
    EditHistory& history_;
    Dialogs& dialogs_;
    CommandRunner run_;
    Reload reload_;
    QButtonGroup* presets_;
    bool typedSinceSave_ = false;
    bool typingForNextPick_ = false;
    std::array<std::optional<QString>, 6> editsForNextPick_;  // by box; none: not changed
    EditTarget target_;
};

}  // namespace kwo
