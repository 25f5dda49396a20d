/*
 * Records each message box in `shown` and answers the questions from scripted lists, which are
 * read in order. Confirmations and warnings draw on the same list of answers, so a script must
 * give them in the order the boxes appear. A list that has run out answers no, or cancels.
 */
#include "tests/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QWidget>

namespace kwo::test {

void ScriptedDialogs::Record(const char* kind, std::string_view text) {
    bool onScreen = false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        onScreen = onScreen || window->isVisible();
    }
    shown.push_back({kind, std::string(text), onScreen});
    // Runs after the box is recorded and before its answer is taken, so the callback finds this
    // box last in `shown` and can still add the answer.
    if (whileShown) {
        whileShown();
    }
}

bool ScriptedDialogs::ConfirmQuestion(std::string_view text) {
    Record("confirm", text);
    return nextAnswer_ < answers.size() && answers[nextAnswer_++];
}

bool ScriptedDialogs::WarningQuestion(std::string_view text) {
    Record("warning", text);
    return nextAnswer_ < answers.size() && answers[nextAnswer_++];
}

std::optional<std::size_t> ScriptedDialogs::ChooseOne(std::string_view /*caption*/,
                                                      std::string_view question,
                                                      const std::vector<std::string>& choices) {
    std::string text(question);
    for (const std::string& choice : choices) {
        text += "\n" + choice;
    }
    Record("choose", text);
    return nextChoice_ < chosen.size() ? chosen[nextChoice_++] : std::nullopt;
}

std::optional<std::string> ScriptedDialogs::AskText(std::string_view /*caption*/,
                                                    std::string_view question) {
    Record("ask", question);
    return nextTyped_ < typed.size() ? typed[nextTyped_++] : std::nullopt;
}

}  // namespace kwo::test
