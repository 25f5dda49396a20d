#pragma once

#include <functional>

#include "ui/BevelPanel.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kwo {

struct Catalogue;
struct EntryTexts;
class Dialogs;

// The entry editor: the six texts of an article, five author presets, Save and Exit. It lies
// over the list and is not modal; its texts stay when it is hidden.
class TEditor : public BevelPanel {
  public:
    using CommandRunner = std::function<void(const std::function<void()>&)>;
    // Reloads the catalogue and lists it by author name.
    using Reload = std::function<void()>;

    TEditor(QWidget* parent, Catalogue& catalogue, Dialogs& dialogs, CommandRunner run,
            Reload reload);

    // Shows the panel at its place with the focus in the title.
    void ShowForEntry();
    void Fill(const EntryTexts& entry);
    EntryTexts Texts() const;

    void SaveNewClick();
    void QuitEditClick();
    // Whether the open editor holds text the user typed (or a preset put in) and has not saved.
    bool HoldsUnsavedTyping() const { return isVisible() && typedSinceSave_; }

    QLabel* Image1;
    QGroupBox* GroupBox1;
    QLineEdit* T_Title;
    QGroupBox* GroupBox2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label6;
    QLineEdit* T_Author01;
    QLineEdit* T_Author02;
    QRadioButton* NASAbutton;
    QRadioButton* ESAbutton;
    QRadioButton* MODISButton;
    QRadioButton* CopernicusButton;
    QRadioButton* Clearbutton;
    QLabel* Label3;
    QLineEdit* T_page;
    QGroupBox* GroupBox4;
    QLabel* Label4;
    QLineEdit* T_issue;
    QGroupBox* GroupBox5;
    QLabel* Label5;
    QLineEdit* T_year;
    QPushButton* SaveNew;
    QPushButton* QuitEdit;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QRadioButton* AddPreset(const QString& caption, QRect place, const char* forename,
                            const char* surname);
    void UncheckPresets();

    Catalogue& catalogue_;
    Dialogs& dialogs_;
    CommandRunner run_;
    Reload reload_;
    QButtonGroup* presets_;
    bool typedSinceSave_ = false;
};

}  // namespace kwo
