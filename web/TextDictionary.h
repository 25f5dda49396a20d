#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kwo::web {

// The dictionary the search's texts are deflated against: the pieces that recur most among
// their lines (a title's words, an author's whole name, an issue), which a block of a few
// articles, deflated on its own, would otherwise spell out each time. A page inflates a block
// after the dictionary, as if the block followed it.
class TextDictionary {
  public:
    // The most a dictionary holds: DEFLATE reaches back this far.
    static constexpr std::size_t LargestBytes = 32768;

    // Counts the pieces of a line of the texts, whose fields DEL parts.
    void Count(std::string_view line);

    // The pieces met more than once that spare the most bytes, up to LargestBytes, the most
    // sparing last, where a block reaches them at the shortest distances.
    std::string Made() const;

  private:
    void CountPiece(std::string_view piece);

    std::unordered_map<std::string, std::size_t> counts_;
};

}  // namespace kwo::web
