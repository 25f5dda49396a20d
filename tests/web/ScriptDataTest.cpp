/*
 * Checks AppendSevenBitText by a round trip: a small decoder turns its text back into bytes, which
 * must equal the input. The test also examines the text itself, for its length and for byte values
 * it may not hold. The inputs are edge cases and random strings from a fixed seed, the same on
 * each run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "web/ScriptData.h"

namespace kwo::web {
namespace {

// The bytes back from the text, as the page's script reads it.
std::string BytesOfText(const std::string& text) {
    std::string bytes;
    unsigned held = 0;
    int bits = 0;
    const auto put = [&](unsigned group) {
        // Fewer than 8 bits wait between calls, so a group brings them to 14 at most. Two groups
        // give one byte and leave 6 bits; what is left at the end is padding and dropped.
        held = (held << 7U | group) & 0x7FFFU;
        bits += 7;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((held >> static_cast<unsigned>(bits)) & 0xFFU);
        }
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            put(c);
            continue;
        }
        const unsigned code =
            ((c & 0x1FU) << 6U | (static_cast<unsigned char>(text[++at]) & 0x3FU)) - 0x80U;
        // The remainder by 5 picks the held-apart group; an upper part below 5 says that a plain
        // group follows in the same character. C2 80 gives code 0: HeldApart[0], then a group of
        // 0.
        put(HeldApart[(code >> 7U) % 5]);
        if (code >> 7U < 5) {
            put(code & 0x7FU);
        }
    }
    return bytes;
}

TEST(SevenBitText, HoldsAnyBytesInAStringWithoutEscapes) {
    std::mt19937 random(7);
    std::vector<std::string> inputs = {
        "",         std::string(1, '\0'),  std::string(7, '\0'), std::string(8, '\0'),
        "\"\\\n\r", std::string(9, '\xFF')};
    for (std::size_t length = 1; length <= 40; ++length) {
        std::string bytes(length, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random() % 256);
        }
        inputs.push_back(bytes);
        // Groups of zeros end it: a group held apart comes last.
        bytes.back() = '\0';
        inputs.push_back(bytes);
    }
    for (const std::string& bytes : inputs) {
        std::string text;
        AppendSevenBitText(text, bytes);
        EXPECT_EQ(BytesOfText(text), bytes);
        // One byte a group, rounded up, and one more for a last held-apart group alone in its two
        // bytes: 9 bytes make 11 groups, so 12 at most.
        EXPECT_LE(text.size(), (bytes.size() * 8 + 6) / 7 + 1);
        for (std::size_t at = 0; at < text.size(); ++at) {
            const auto c = static_cast<unsigned char>(text[at]);
            // No byte a string must escape; UTF-8 of two bytes, never overlong.
            EXPECT_EQ(std::count(HeldApart.begin(), HeldApart.end(), c), 0);
            if (c >= 0x80) {
                EXPECT_GE(c, 0xC2);
                EXPECT_LT(c, 0xE0);
                ASSERT_LT(at + 1, text.size());
                EXPECT_EQ(static_cast<unsigned char>(text[++at]) & 0xC0U, 0x80U);
            }
        }
    }
}

}  // namespace
}  // namespace kwo::web
