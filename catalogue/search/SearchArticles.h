#pragma once

#include <cstdint>
#include <string_view>

#include "catalogue/file/ArticleListView.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/file/Prompts.h"

namespace kwo {

// The fields a search can look in.
enum class SearchField { Title = 1, Author, Year, Issue };

// Writes into the list, numbered from 1, the articles whose field matches SearchText, in the
// order of the list as last sorted. Title, author and year match where the phrase occurs
// anywhere in them, the issue only where it equals the phrase; upper and lower case of the 26
// ASCII letters count as the same, every other byte only as itself. With no match it says "No
// matches found" and lists the whole catalogue by title. The tables, the order and the sort state
// are left as they were.
void SearchArticles(Catalogue& catalogue, ArticleListView& list, Prompts& prompts,
                    SearchField field);

}  // namespace kwo
