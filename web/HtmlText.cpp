/*
 * Builds the text of HTML pages in strings that the caller owns, adding to the end. Catalogue
 * bytes are first turned into UTF-8, then go through the same byte-by-byte escaping as other text.
 * A page is the opening, the caller's own main content, then the ending, in that order, as the
 * opening leaves elements open that the ending closes.
 */
#include "web/HtmlText.h"

#include "catalogue/text/Windows1252.h"

namespace kwo::web {
namespace {

// Control characters other than TAB and the line breaks are not allowed in an HTML page: they
// show as blanks.
bool IsControl(unsigned char c) {
    // Bytes from 0x80 up are not counted as controls, so the parts of a multi-byte UTF-8 character
    // stay whole.
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
}

}  // namespace

// Text that is already escaped is escaped again: "&lt;" comes out as "&amp;lt;". Pass each text
// through here once.
void AppendHtml(std::string& page, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                page += "&amp;";
                break;
            case '<':
                page += "&lt;";
                break;
            case '>':
                page += "&gt;";
                break;
            case '"':
                page += "&quot;";
                break;
            case '\'':
                page += "&#39;";
                break;
            default:
                page += IsControl(static_cast<unsigned char>(c)) ? ' ' : c;
        }
    }
}

void AppendSingleQuotedValue(std::string& page, std::string_view text) {
    for (const char c : text) {
        if (c == '"') {
            page += c;
        } else {
            // Handing over one byte at a time is harmless, even inside a UTF-8 character, because
            // the escaping looks at each byte alone. A single quote becomes "&#39;" here, so it
            // cannot end the value.
            AppendHtml(page, std::string_view(&c, 1));
        }
    }
}

void AppendCatalogueText(std::string& page, std::string_view bytes) {
    // A page may hold no control character, the code page's five unassigned bytes included.
    AppendHtml(page, ShownUtf8FromCatalogue(bytes));
}

std::string PageStart(std::string_view title, std::string_view root, std::string_view head) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    AppendHtml(page, title);
    page += "</title>\n<link rel=\"stylesheet\" href=\"";
    page += root;
    page += "style.css\">\n<script src=\"";
    page += root;
    page += "search/search.js\" defer></script>\n";
    // Added as it stands, like root, so the caller passes finished markup; only the title is
    // escaped.
    page += head;
    page += "</head>\n<body>\n<nav><a href=\"";
    page += root;
    page += "index.html\">Home</a> <a href=\"";
    page += root;
    page +=
        Concat("issues.html\">Issues</a> <a href=\"", root, "authors.html\">Authors</a> <a href=\"",
               root, "titles.html\">Titles</a></nav>\n");
    // The label and aria-describedby refer to other elements by id, so an id changed here must
    // change in both places.
    page +=
        "<form class=\"search\" role=\"search\">"
        "<label for=\"kwo-q\">Search the index</label> "
        "<input type=\"search\" id=\"kwo-q\" name=\"q\" autocomplete=\"off\" "
        "aria-describedby=\"kwo-count\">"
        "<details id=\"kwo-narrow\"><summary>Narrow and order</summary>"
        "<label>Years <input type=\"number\" id=\"kwo-from\" name=\"from\" min=\"1000\" "
        "max=\"9999\"></label> <label>to <input type=\"number\" id=\"kwo-to\" name=\"to\" "
        "min=\"1000\" max=\"9999\"></label> <label>Issue <input id=\"kwo-issue\" name=\"issue\" "
        "autocomplete=\"off\"></label> <label>Order <select id=\"kwo-order\" name=\"order\">"
        "<option value=\"\">Best match<option value=\"newest\">Newest first"
        "<option value=\"title\">Title</select></label></details></form>\n"
        "<p id=\"kwo-count\" role=\"status\" aria-live=\"polite\"></p>\n"
        "<ol id=\"kwo-results\"></ol>\n"
        "<button id=\"kwo-more\" type=\"button\" hidden>Show more</button>\n"
        "<main>\n";
    return page;
}

std::string PageEnd() {
    return "</main>\n</body>\n</html>\n";
}

}  // namespace kwo::web
