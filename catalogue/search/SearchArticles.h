#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "catalogue/file/ArticleListView.h"
#include "catalogue/file/Catalogue.h"

namespace kwo {

// The fields a search can look in.
enum class SearchField { Title = 1, Author, Year, Issue };

// The records whose field matches the phrase, in the order of the list as last sorted. Title,
// author and year match where the phrase occurs anywhere in them, the issue only where it
// equals the phrase; upper and lower case of the 26 ASCII letters count as the same, every other
// byte only as itself.
std::vector<std::int32_t> SearchArticles(const Catalogue& catalogue, OrderSeen order,
                                         SearchField field, std::string_view phrase);

// Shows the matches in the list from its top, numbered from 1: with none, the heading row alone.
void ShowMatches(ArticleListView& list, std::int32_t articleCount,
                 const std::vector<std::int32_t>& matches);

}  // namespace kwo
