#pragma once
// Text that came from another player's device may hold control characters: a line break that forges
// a log line, an escape sequence that takes over a terminal. These helpers find them and make them
// harmless. "Control" means the C0 range (U+0000..U+001F), DEL (U+007F) and the C1 range
// (U+0080..U+009F); a byte that is not part of well-formed UTF-8 counts as one too, since a terminal
// in an 8-bit mode reads a lone 0x80..0x9F byte as a C1 control.

#include <string>
#include <string_view>

namespace fw::platform {

bool hasControlCharacters(std::string_view text);
// Every control character (or stray byte) written as \xNN, and the backslash itself as \\, so that
// an escaped line can always be told from its raw form.
std::string escapeControlCharacters(std::string_view text);
// Every control character (or stray byte) replaced with `replacement`.
std::string replaceControlCharacters(std::string_view text, char replacement = '?');

}  // namespace fw::platform
