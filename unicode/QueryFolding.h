#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kwo {

// The folded words of a query in UTF-8, as catalogue bytes, by the catalogue's folding rule.
// A character that the catalogue holds folds by the catalogue's own table; any other character
// folds as ICU folds it ("Latin-ASCII", then lower case) when it is a letter or a digit, and
// separates words when it is not. A letter that folds to nothing the catalogue can hold makes
// its word one that no entry has.
std::vector<std::string> FoldedQueryWords(std::string_view query);

// Every character beyond the catalogue's code page (up to U+1FFFF) that is a letter or a digit
// and whose fold the catalogue can hold, with that fold in UTF-8: what a search made elsewhere
// (the web catalogue's, in a browser without ICU) needs to fold queries exactly as this does.
std::vector<std::pair<char32_t, std::string>> HoldableFoldsBeyondTheCodePage();

}  // namespace kwo
