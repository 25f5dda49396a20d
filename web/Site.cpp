#include "web/Site.h"

#include <algorithm>
#include <vector>

#include "web/HtmlText.h"
#include "web/PublishFolder.h"

namespace kwo::web {
namespace {

namespace fs = std::filesystem;

bool StartsWithNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}

// A page's name as a part of an address: every byte but letters, digits, "-._~/" escaped.
std::string AddressPart(std::string_view name) {
    constexpr std::string_view Digits = "0123456789ABCDEF";
    std::string part;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') ||
            std::string_view("-._~/").find(c) != std::string_view::npos) {
            part += c;
        } else {
            part += '%';
            part += Digits[byte >> 4];
            part += Digits[byte & 15];
        }
    }
    return part;
}

// Text in XML's element content.
std::string XmlText(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

std::optional<std::string> SiteAddressOf(std::string_view text) {
    std::size_t host = 0;
    if (StartsWithNoCase(text, "https://")) {
        host = 8;
    } else if (StartsWithNoCase(text, "http://")) {
        host = 7;
    } else {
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
    AppendHtml(link, Concat(site.address, AddressPart(page)));
    link += "\">\n";
    return link;
}

void WriteSiteMap(const Site& site, const fs::path& folder) {
    if (site.address.empty()) {
        return;
    }
    std::vector<std::string> pages;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".html") {
            pages.push_back(entry.path().lexically_relative(folder).generic_string());
        }
    }
    std::sort(pages.begin(), pages.end());
    std::string map =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (const std::string& page : pages) {
        map += Concat("<url><loc>", XmlText(Concat(site.address, AddressPart(page))),
                      "</loc></url>\n");
    }
    map += "</urlset>\n";
    WriteWholeFile(folder / "sitemap.xml", map);
    WriteWholeFile(folder / "robots.txt",
                   Concat("User-agent: *\nAllow: /\nSitemap: ", site.address, "sitemap.xml\n"));
}

}  // namespace kwo::web
