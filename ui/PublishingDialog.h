#pragma once

#include <optional>

#include <QWidget>

#include "ui/Dialogs.h"

namespace kwo {

// Asks what a web catalogue is published as: the magazine's title and the address of the site
// it will be read at. OK stays off while the title is empty or the address is none a site can
// be read at; none when the user cancels.
std::optional<PublishingChoice> AskPublishingChoice(QWidget* parent,
                                                    const PublishingChoice& proposed);

}  // namespace kwo
