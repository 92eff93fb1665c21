/*
 * Splits text into well-formed UTF-8 characters and pieces to be treated as control characters.
 * printableAt makes that decision for every function here. hasControlCharacters stops at the first
 * bad piece, while the other two go through rewrite, which hands good pieces to the policy's keep
 * and bad ones to its call operator.
 */
#include "platform/engine/control_text.h"

#include <cstdint>

namespace fw::platform {

namespace {

// The length of the well-formed UTF-8 sequence at `i` that is not a control character, or 0 when
// the byte there is a control character or does not start a well-formed sequence.
std::size_t printableAt(std::string_view s, std::size_t i) {
    // char may be signed, and a byte such as 0xC2 would then compare as negative; the cast keeps
    // the range tests right.
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    std::uint8_t b = byte(i);
    if (b < 0x20 || b == 0x7F) return 0;
    if (b < 0x80) return 1;
    std::size_t n = 0;
    std::uint32_t cp = 0;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so two-byte leads start at 0xC2. The
    // mask keeps the lead byte's payload bits.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is bad, and the loop below must not read past the
    // end.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        std::uint8_t c = byte(i + k);
        if ((c & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not well formed.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    if (cp >= 0x80 && cp <= 0x9F) return 0;  // C1
    return n;
}

template <typename Replace>
std::string rewrite(std::string_view s, Replace&& replace) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = printableAt(s, i);
        if (n == 0) {
            // A C1 control travels as two bytes; both go, as one character.
            std::size_t len = (static_cast<std::uint8_t>(s[i]) == 0xC2 && i + 1 < s.size() &&
                               static_cast<std::uint8_t>(s[i + 1]) >= 0x80 && static_cast<std::uint8_t>(s[i + 1]) <= 0x9F)
                                  ? 2
                                  : 1;
            replace(out, s.substr(i, len));
            // Other bad pieces are one byte long, so the scan picks up again at the very next
            // byte: in E2 82 41, the first two bytes are bad one by one and the letter A is kept.
            i += len;
            continue;
        }
        replace.keep(out, s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

bool hasControlCharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = printableAt(text, i);
        if (n == 0) return true;
        i += n;
    }
    return false;
}

std::string escapeControlCharacters(std::string_view text) {
    struct Escape {
        void operator()(std::string& out, std::string_view bad) const {
            static constexpr char kHex[] = "0123456789abcdef";
            for (char c : bad) {
                auto b = static_cast<std::uint8_t>(c);
                // Both bytes of a C1 control are written out: C2 85 becomes \xc2\x85.
                out += "\\x";
                out += kHex[b >> 4];
                out += kHex[b & 0xF];
            }
        }
        void keep(std::string& out, std::string_view good) const {
            if (good == "\\") out += "\\\\";
            else out += good;
        }
    };
    return rewrite(text, Escape{});
}

std::string replaceControlCharacters(std::string_view text, char replacement) {
    struct Replace {
        char with;
        // Called once per bad piece, whatever its length, so C2 85 gives one replacement
        // character.
        void operator()(std::string& out, std::string_view) const { out += with; }
        void keep(std::string& out, std::string_view good) const { out += good; }
    };
    return rewrite(text, Replace{replacement});
}

}  // namespace fw::platform
