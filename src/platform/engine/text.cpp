/*
 * Counts and cuts UTF-8 text by its bytes, without validating it: each byte that is not a
 * continuation byte starts a character.
 */
#include "platform/engine/text.h"

namespace fw::platform {

namespace {
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if (!continuationByte(c)) ++count;
    return count;
}

std::string_view firstCharacters(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (continuationByte(text[i])) continue;
        // Cutting at the next character's first byte keeps the previous character's continuation
        // bytes.
        if (seen == count) return text.substr(0, i);
        ++seen;
    }
    return text;
}

}  // namespace fw::platform
