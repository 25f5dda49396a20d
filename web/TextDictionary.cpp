/*
 * Gathers the pieces that recur in the search's texts and joins the best of them into one
 * dictionary. Count is called for each line and adds to counts_; Made then ranks what has been
 * counted so far and leaves the counts as they are.
 */
#include "web/TextDictionary.h"

#include <algorithm>
#include <vector>

#include "web/ScriptData.h"

namespace kwo::web {

void TextDictionary::CountPiece(std::string_view piece) {
    if (piece.size() < 3) {
        return;  // a DEFLATE match is three bytes at least
    }
    auto entry = counts_.find(std::string(piece));
    if (entry == counts_.end()) {
        counts_.emplace(piece, 1);
    } else {
        ++entry->second;
    }
}

void TextDictionary::Count(std::string_view line) {
    // Each word with the blank or the separator after it, and each whole field between its
    // separators: an author's name, an issue.
    std::size_t start = 0;
    std::size_t fieldStart = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == ' ' || line[at] == FieldSeparator) {
            CountPiece(line.substr(start, at + 1 - start));
            start = at + 1;
        }
        if (line[at] == FieldSeparator) {
            if (fieldStart > 0) {
                // Takes the separators on both sides: in "Ann Lee|Notes|7", with | for DEL, this
                // counts "|Notes|". The first field has no separator before it and the last none
                // after, so neither is counted whole.
                CountPiece(line.substr(fieldStart - 1, at + 2 - fieldStart));
            }
            fieldStart = at + 1;
        }
    }
}

std::string TextDictionary::Made() const {
    struct Piece {
        const std::string* text;
        std::size_t spared;
    };
    std::vector<Piece> pieces;
    pieces.reserve(counts_.size());
    for (const auto& [text, count] : counts_) {
        if (count > 1) {
            pieces.push_back({&text, count * text.size()});
        }
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        // Equal savings are ordered by text, so the map's unspecified order does not reach the
        // dictionary.
        return a.spared != b.spared ? a.spared > b.spared : *a.text < *b.text;
    });
    std::vector<const std::string*> chosen;
    std::size_t bytes = 0;
    for (const Piece& piece : pieces) {
        // A piece too long for the room left is passed over, and shorter ones after it may still
        // fit.
        if (bytes + piece.text->size() <= LargestBytes) {
            chosen.push_back(piece.text);
            bytes += piece.text->size();
        }
        // No counted piece is under three bytes, so nothing more can fit.
        if (LargestBytes - bytes < 3) {
            break;
        }
    }
    std::string dictionary;
    dictionary.reserve(bytes);
    for (auto piece = chosen.rbegin(); piece != chosen.rend(); ++piece) {
        dictionary += **piece;
    }
    return dictionary;
}

}  // namespace kwo::web
