#pragma once

#include <string_view>

namespace kwo {

// The message boxes through which the catalogue speaks to the user. Texts are the catalogue's
// own bytes (Windows-1252). A question returns true only for an explicit Yes: No, Esc or
// closing the box all count as not Yes.
class Prompts {
  public:
    virtual ~Prompts() = default;
    // No icon, one OK button, the program's title as caption.
    virtual void PlainMessage(std::string_view text) = 0;
    // Caption "Information", one OK button.
    virtual void InformationMessage(std::string_view text) = 0;
    // Caption "Confirm", question icon, "&Yes" and "&No".
    virtual bool ConfirmQuestion(std::string_view text) = 0;
    // Caption "Warning", warning icon, "&Yes" (default) and "&No" (Esc).
    virtual bool WarningQuestion(std::string_view text) = 0;
};

}  // namespace kwo
