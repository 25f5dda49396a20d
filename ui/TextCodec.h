#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kwo {

// The catalogue keeps Windows-1252 bytes; the interface shows Unicode text. Every conversion
// between the two goes through here.
QString ToDisplayText(std::string_view catalogueBytes);

// A character that Windows-1252 cannot hold becomes "?".
std::string ToCatalogueBytes(const QString& text);

}  // namespace kwo
