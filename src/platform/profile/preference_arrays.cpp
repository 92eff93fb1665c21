/*
 * Turns integer and text arrays into single text values and back, and keeps them in the preference
 * store in that form. A read goes from hasKey to getText to a decoder; when the decoder yields
 * nothing, the key is reported and the caller's default array is built instead. Both decoders
 * share readHeader, which consumes the tag and count so that their loops start at the first
 * element, and both refuse a text with bytes left over after the last one.
 */
#include "platform/profile/preference_arrays.h"

#include <charconv>

namespace fw::platform {
namespace {

// Reads "<tag><count>:" and leaves text after the colon. The count may not exceed what the rest of
// the text could hold, so a damaged count cannot make us allocate without bound.
std::optional<std::size_t> readHeader(std::string_view& text, char tag, std::size_t minBytesPerElement) {
    if (text.empty() || text.front() != tag) return std::nullopt;
    text.remove_prefix(1);
    std::size_t count = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    // An unsigned count takes no sign, so "I-1:" fails here, as does a count too large for size_t.
    // The end test comes before *end because a string_view need not have a byte after its last
    // one.
    if (ec != std::errc() || end == text.data() || end == text.data() + text.size() || *end != ':')
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    // For "I3:3,0,-7" six bytes remain, so counts up to 6 / 2 + 1 = 4 pass. The + 1 admits "I1:7",
    // where the single byte left gives 1 / 2 = 0.
    if (minBytesPerElement > 0 && count > text.size() / minBytesPerElement + 1) return std::nullopt;
    return count;
}

}  // namespace

std::string encodeIntArray(std::span<const std::int32_t> values) {
    std::string out;
    out.reserve(16 + values.size() * 4);
    out.push_back('I');
    out.append(std::to_string(values.size()));
    out.push_back(':');
    // The longest element, -2147483648, takes 11 characters, so to_chars cannot run out of room
    // and ec needs no test.
    char buffer[16];
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out.push_back(',');
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, values[i]);
        out.append(buffer, end);
    }
    return out;
}

std::string encodeTextArray(std::span<const std::string> values) {
    std::size_t total = 16;
    for (const auto& v : values) total += v.size() + 3;
    std::string out;
    out.reserve(total);
    out.push_back('T');
    out.append(std::to_string(values.size()));
    out.push_back(':');
    char buffer[24];
    for (const auto& v : values) {
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v.size());
        out.append(buffer, end);
        out.push_back(':');
        // The bytes go in unescaped; the length before them tells the decoder where they end, so
        // commas and colons inside a text survive.
        out.append(v);
    }
    return out;
}

std::optional<std::vector<std::int32_t>> decodeIntArray(std::string_view text) {
    auto count = readHeader(text, 'I', 2);
    if (!count) return std::nullopt;
    std::vector<std::int32_t> values;
    values.reserve(*count);
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < *count; ++i) {
        if (i > 0) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
        std::int32_t value = 0;
        auto [next, ec] = std::from_chars(at, end, value);
        if (ec != std::errc()) return std::nullopt;
        values.push_back(value);
        at = next;
    }
    // Catches a trailing separator too: "I2:1,2," yields both elements and then stops at the last
    // comma.
    if (at != end) return std::nullopt;
    return values;
}

std::optional<std::vector<std::string>> decodeTextArray(std::string_view text) {
    auto count = readHeader(text, 'T', 2);
    if (!count) return std::nullopt;
    std::vector<std::string> values;
    values.reserve(*count);
    for (std::size_t i = 0; i < *count; ++i) {
        std::size_t size = 0;
        auto [next, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (ec != std::errc() || next == text.data() + text.size() || *next != ':') return std::nullopt;
        text.remove_prefix(static_cast<std::size_t>(next - text.data()) + 1);
        // Without this test substr would quietly shorten the element: "T1:5:Ann" asks for 5 bytes
        // where 3 remain.
        if (size > text.size()) return std::nullopt;
        values.emplace_back(text.substr(0, size));
        text.remove_prefix(size);
    }
    if (!text.empty()) return std::nullopt;
    return values;
}

std::vector<std::int32_t> PreferenceArrays::getIntArray(std::string_view key, std::int32_t defaultValue,
                                                        std::size_t defaultSize) const {
    // Asking first keeps an absent key out of the log; only a value that is there but does not
    // decode is reported.
    if (store_.hasKey(key)) {
        if (auto values = decodeIntArray(store_.getText(key))) return std::move(*values);
        reportUnreadable(key);
    }
    return std::vector<std::int32_t>(defaultSize, defaultValue);
}

void PreferenceArrays::setIntArray(std::string_view key, std::span<const std::int32_t> values) {
    store_.setText(key, encodeIntArray(values));
}

std::vector<std::string> PreferenceArrays::getTextArray(std::string_view key, std::string_view defaultValue,
                                                        std::size_t defaultSize) const {
    if (store_.hasKey(key)) {
        if (auto values = decodeTextArray(store_.getText(key))) return std::move(*values);
        reportUnreadable(key);
    }
    return std::vector<std::string>(defaultSize, std::string(defaultValue));
}

void PreferenceArrays::setTextArray(std::string_view key, std::span<const std::string> values) {
    store_.setText(key, encodeTextArray(values));
}

void PreferenceArrays::reportUnreadable(std::string_view key) const {
    // With no log sink the key is not even recorded. For a key already in the set, emplace gives
    // false and the call ends.
    if (!log_ || !reported_.emplace(key).second) return;
    log_("profile: the array \"" + std::string(key) + "\" cannot be read; the default array is used");
}

}  // namespace fw::platform
