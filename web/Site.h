#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kwo::web {

// What a web catalogue is published as: the magazine's name on its pages and in its
// references, and the address it will be read at ("https://example.org/index/"), or none: a
// catalogue read from the disk has no address, and then no page names one.
struct Site {
    std::string magazine;
    std::string address;  // ends in "/", or empty
};

// The address a user gave, as the pages name it (with a "/" at its end), or nothing when it is
// no absolute http or https address of a folder (a query, a fragment, blanks or characters an
// address must escape).
std::optional<std::string> SiteAddressOf(std::string_view text);

// The page's address link for search engines ("i/8.html" from the catalogue's folder), or
// nothing without an address. The pages' names are letters, digits, "-", "." and "/" alone,
// which an address holds as they are.
std::string CanonicalLink(const Site& site, std::string_view page);

// With an address: sitemap.xml, naming every page in `folder`, and robots.txt, which names
// the sitemap. Without one, nothing.
void WriteSiteMap(const Site& site, const std::filesystem::path& folder);

}  // namespace kwo::web
