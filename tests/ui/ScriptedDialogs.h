#pragma once

#include <functional>

#include "tests/support/CatalogueFixtures.h"
#include "ui/Dialogs.h"
#include "ui/SaveDialog.h"

namespace kwo::test {

// The program's message boxes answered from a script; what was shown is kept in order, with
// whether a window of the program was on the screen at that moment.
class ScriptedDialogs : public Dialogs {
  public:
    void PlainMessage(std::string_view text) override { Record("plain", text); }
    void InformationMessage(std::string_view text) override { Record("information", text); }
    bool ConfirmQuestion(std::string_view text) override;
    bool WarningQuestion(std::string_view text) override;
    void ErrorBox(std::string_view message) override { Record("error", message); }
    void ShortcutList(std::string_view text) override { Record("shortcuts", text); }
    // Kept as "choose", the question and then each choice on a line of its own.
    std::optional<std::size_t> ChooseOne(std::string_view caption, std::string_view question,
                                         const std::vector<std::string>& choices) override;
    std::optional<std::size_t> ChooseOneText(std::string_view caption, std::string_view question,
                                             const std::vector<std::string>& choices) override {
        return ChooseOne(caption, question, choices);
    }
    // Kept as "ask" and the question; answered from `typed` in order, none: cancel.
    std::optional<std::string> AskText(std::string_view caption,
                                       std::string_view question) override;

    // Kept in `publishingProposed`; answered from `publishing` in order, and once they are
    // used up as proposed.
    std::optional<PublishingChoice> AskPublishing(const PublishingChoice& proposed) override {
        publishingProposed.push_back(proposed);
        return nextPublishing_ < publishing.size() ? publishing[nextPublishing_++] : proposed;
    }

    struct Shown {
        std::string kind;
        std::string text;
        bool windowOnScreen;
    };
    std::vector<bool> answers;
    std::vector<std::optional<std::size_t>> chosen;  // given to ChooseOne in order; none: cancel
    std::vector<std::optional<std::string>> typed;   // given to AskText in order
    std::vector<std::optional<PublishingChoice>> publishing;  // none: cancel
    std::vector<PublishingChoice> publishingProposed;
    std::vector<Shown> shown;
    // Runs as each box is shown, to look at the program while the box is open.
    std::function<void()> whileShown;

  private:
    void Record(const char* kind, std::string_view text);
    std::size_t nextAnswer_ = 0;
    std::size_t nextChoice_ = 0;
    std::size_t nextTyped_ = 0;
    std::size_t nextPublishing_ = 0;
};

// The backup's save dialog and the web catalogue's folder dialog, answered from a script.
class ScriptedSaveDialog : public SaveDialog {
  public:
    std::optional<QString> Execute(QWidget*, const QString& initialFolder,
                                   const QString& proposedName) override {
        ++calls;
        folder = initialFolder;
        name = proposedName;
        return answer;
    }
    std::optional<QString> ChooseFolder(QWidget*, const QString& caption,
                                        const QString& initialFolder) override {
        folderCaption = caption;
        folderInitial = initialFolder;
        return folderAnswer;
    }
    std::optional<QString> answer;  // nothing: the dialog is cancelled
    std::optional<QString> folderAnswer;
    QString folderCaption;
    QString folderInitial;
    int calls = 0;
    QString folder;
    QString name;
};

}  // namespace kwo::test
