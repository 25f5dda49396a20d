/*
 * Turns the address a user gives into the form the pages use, then builds links from it. The
 * address has to pass through SiteAddressOf first, since the other two functions join page names
 * straight onto it and rely on its closing "/". An empty address switches both of them off.
 */
#include "web/Site.h"

#include <algorithm>
#include <vector>

#include "catalogue/text/AsciiCase.h"
#include "web/HtmlText.h"
#include "web/PublishFolder.h"

namespace kwo::web {

namespace fs = std::filesystem;

std::optional<std::string> SiteAddressOf(std::string_view text) {
    const std::string scheme = UpperCased(text.substr(0, 8));
    const std::size_t host = scheme.starts_with("HTTPS://")  ? 8
                             : scheme.starts_with("HTTP://") ? 7
                                                             : 0;
    if (host == 0) {
        return std::nullopt;
    }
    if (host == text.size() || text[host] == '/') {
        return std::nullopt;
    }
    // Characters that an address holds only escaped, and those that would end its path.
    constexpr std::string_view Refused = " \"<>\\^`{|}#?";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || Refused.find(c) != std::string_view::npos) {
            return std::nullopt;
        }
    }
    std::string address(text);
    if (address.back() != '/') {
        address += '/';
    }
    return address;
}

std::string CanonicalLink(const Site& site, std::string_view page) {
    if (site.address.empty()) {
        return {};
    }
    std::string link = "<link rel=\"canonical\" href=\"";
    AppendHtml(link, Concat(site.address, page));
    link += "\">\n";
    return link;
}

void WriteSiteMap(const Site& site, const fs::path& folder) {
    if (site.address.empty()) {
        return;
    }
    std::vector<std::string> pages;
    // The walk finds only pages already on disk, so it has to run after they are written.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".html") {
            pages.push_back(entry.path().lexically_relative(folder).generic_string());
        }
    }
    // A directory is walked in no specified order; sorting gives the same pages the same map.
    std::sort(pages.begin(), pages.end());
    std::string map =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (const std::string& page : pages) {
        map += "<url><loc>";
        AppendHtml(map, Concat(site.address, page));  // its references are XML's too
        map += "</loc></url>\n";
    }
    map += "</urlset>\n";
    WriteWholeFile(folder / "sitemap.xml", map);
    WriteWholeFile(folder / "robots.txt",
                   Concat("User-agent: *\nAllow: /\nSitemap: ", site.address, "sitemap.xml\n"));
}

}  // namespace kwo::web
