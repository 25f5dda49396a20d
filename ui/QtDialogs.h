/*
 * Declares the Qt implementation of the Dialogs interface and the program title that some of its
 * boxes carry as caption; every box opens over the widget last given to SetParent.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/Dialogs.h"

namespace kwo {

inline constexpr const char* ProgramTitle = "KWO Quarterly Article Index";

// The message boxes, shown modal over the program's windows.
class QtDialogs : public Dialogs {
  public:
    // Until this is called parent_ is null and the boxes open without a parent.
    void SetParent(QWidget* parent) { parent_ = parent; }

    void PlainMessage(std::string_view text) override;
    void InformationMessage(std::string_view text) override;
    bool ConfirmQuestion(std::string_view text) override;
    bool WarningQuestion(std::string_view text) override;
    void ErrorBox(std::string_view message) override;
    void ShortcutList(std::string_view text) override;
    std::optional<std::size_t> ChooseOne(std::string_view caption, std::string_view question,
                                         const std::vector<std::string>& choices) override;
    std::optional<std::size_t> ChooseOneText(std::string_view caption, std::string_view question,
                                             const std::vector<std::string>& choices) override;
    std::optional<std::string> AskText(std::string_view caption,
                                       std::string_view question) override;
    std::optional<PublishingChoice> AskPublishing(const PublishingChoice& proposed) override;

  private:
    // Turns null when the widget is destroyed, so a later box opens without a parent instead of
    // over a dangling pointer.
    QPointer<QWidget> parent_;
};

}  // namespace kwo
