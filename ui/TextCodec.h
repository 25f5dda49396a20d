#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "catalogue/file/ArticleRecord.h"

namespace kwo {

// The catalogue keeps Windows-1252 bytes; the interface shows Unicode text. These convert
// between the two with the catalogue's own code page table.
QString ToDisplayText(std::string_view catalogueBytes);

// Each character that Windows-1252 cannot hold becomes "?", that character alone.
std::string ToCatalogueBytes(const QString& text);

// The entry a record holds, as the panels name it: "Ice - Anne Lee, KWOQ8, 2016, page 3".
QString EntryText(const ArticleRecord& record);

}  // namespace kwo
