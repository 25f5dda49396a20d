#pragma once

#include <string>

#include <QString>

#include "ui/Dialogs.h"

namespace kwo {

// What the last publish of a catalogue was, kept in the user's settings by the catalogue's
// path: so that a republish proposes the same title, address and folder.
struct RememberedPublishing {
    PublishingChoice choice;
    QString folder;  // empty: none yet
};

// The catalogue's last publish, or the magazine's name alone where there was none.
RememberedPublishing PublishingOf(const std::string& cataloguePath);
void RememberPublishing(const std::string& cataloguePath, const RememberedPublishing& publishing);

}  // namespace kwo
