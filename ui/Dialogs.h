#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/file/Prompts.h"

namespace kwo {

// Every message box the program shows: the catalogue's prompts and the interface's own boxes.
// What a web catalogue is published as, in UTF-8: the magazine's title on its pages and the
// address of the site it will be read at (empty: none).
struct PublishingChoice {
    std::string title;
    std::string address;
    bool operator==(const PublishingChoice&) const = default;
};

// The program shows real boxes; tests answer them from a script.
class Dialogs : public Prompts {
  public:
    // A failed command: the program's title as caption, error icon, OK.
    virtual void ErrorBox(std::string_view message) = 0;
    // The shortcut list: caption "Information", the only button "Cancel".
    virtual void ShortcutList(std::string_view text) = 0;
    // One of the choices, the first offered: its place, or none when the user cancels.
    virtual std::optional<std::size_t> ChooseOne(std::string_view caption,
                                                 std::string_view question,
                                                 const std::vector<std::string>& choices) = 0;
    // The same of choices in UTF-8 (subjects, which hold any character).
    virtual std::optional<std::size_t> ChooseOneText(std::string_view caption,
                                                     std::string_view question,
                                                     const std::vector<std::string>& choices) = 0;
    // A line the user types, in UTF-8; none when they cancel.
    virtual std::optional<std::string> AskText(std::string_view caption,
                                               std::string_view question) = 0;
    // The title and site address of a web catalogue, from those proposed; none when the user
    // cancels.
    virtual std::optional<PublishingChoice> AskPublishing(const PublishingChoice& proposed) = 0;
};

}  // namespace kwo
