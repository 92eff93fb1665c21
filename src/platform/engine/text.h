#pragma once
// The characters of a text. Texts are UTF-8 and a character is one code point, however many bytes
// it takes: "Zoë" has three. Every count or limit of characters a player meets (the shortest name,
// the longest room name, a text box's limit, a name's first letters) is measured with these.

#include <cstddef>
#include <string_view>

namespace fw::platform {

// The number of characters of the text. A stray continuation byte is not counted; any other byte
// that cannot start a character counts as one.
std::size_t characterCount(std::string_view text);

// The text's first `count` characters (the whole text when it is shorter), never a character cut
// in two.
std::string_view firstCharacters(std::string_view text, std::size_t count);

}  // namespace fw::platform
