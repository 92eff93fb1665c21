#pragma once
// ProfileSeal: the cryptography of the profile's encrypted half. It turns one device key into three
// independent subkeys (sealing values, hiding key names, recognising the key) and seals and opens
// the records the sealed table holds.
//
// What a record looks like on disk, and why:
// - Row id: a 16-byte keyed hash of the key name, so the file does not say which encrypted keys
//   exist ("hShoes" cannot be found by looking for it).
// - Row box: a fresh 24-byte random nonce, then XChaCha20-Poly1305 (IETF) of the record
//   [kind 'i' or 't'][name length, u16 LE][name][value: int32 LE, or the text's bytes].
//   The associated data is "fernwild-sealed" + format version byte + row id + the row's write
//   counter (u64 LE). Binding the id binds the name; the opened record's name is checked against
//   the id as well. A flipped or truncated box fails its tag; a box moved to another key's row fails
//   because that row's id and counter differ.
// - The row keeps its write counter in the clear beside the box (profile_database.cpp), so each value
//   opens on its own; a changed counter fails the tag like any other change.
// - The index: one more row (id 0x00) sealed with its own associated data, listing every live row id
//   with its current write counter, plus the next counter to hand out. It is rewritten in the same
//   statement as every sealed write, so an older box of a key restored over a newer one (the classic
//   "copy the coins back" trick) no longer matches the counter the index expects and is detected.
//   A damaged index costs only that detection, until the next sealed write rebuilds it.
//   Restoring the whole file, or the whole sealed table with its index, to an earlier state is not
//   detectable on the device alone.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/result.h"

namespace fw::platform {

using SealedValue = std::variant<std::int32_t, std::string>;
using RowId = std::array<std::uint8_t, 16>;
using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kDeviceKeySize = 32;
using DeviceKey = std::array<std::uint8_t, kDeviceKeySize>;

// The live rows of the sealed half and their write counters.
struct SealedIndex {
    std::uint64_t nextCounter = 1;
    std::map<RowId, std::uint64_t> counters;
};

struct OpenedRecord {
    std::string name;
    SealedValue value;
};

class ProfileSeal {
public:
    explicit ProfileSeal(const DeviceKey& deviceKey);
    ~ProfileSeal();
    ProfileSeal(const ProfileSeal&) = delete;
    ProfileSeal& operator=(const ProfileSeal&) = delete;

    // The id of the index row; it cannot collide with a 16-byte key id.
    static std::span<const std::uint8_t> indexRowId();

    RowId rowId(std::string_view name) const;
    // A value derived from the key that tells whether a profile was sealed with this key.
    Bytes keyCheck() const;

    Bytes sealRecord(const RowId& id, std::uint64_t counter, std::string_view name, const SealedValue& value) const;
    // Empty when the box fails its tag or its contents are not a record of this row.
    std::optional<OpenedRecord> openRecord(const RowId& id, std::uint64_t counter,
                                           std::span<const std::uint8_t> box) const;

    Bytes sealIndex(const SealedIndex& index) const;
    std::optional<SealedIndex> openIndex(std::span<const std::uint8_t> box) const;

    // A fresh starting point for write counters, so a lost index does not reuse old counters.
    static std::uint64_t freshCounterBase();
    static DeviceKey randomKey();

private:
    Bytes seal(std::span<const std::uint8_t> plain, std::span<const std::uint8_t> ad) const;
    std::optional<Bytes> open(std::span<const std::uint8_t> box, std::span<const std::uint8_t> ad) const;

    std::array<std::uint8_t, 32> sealKey_{};
    std::array<std::uint8_t, 32> nameKey_{};
    std::array<std::uint8_t, 32> checkKey_{};
};

// Parses a device key written as 64 hexadecimal digits (surrounding white space ignored).
Result<DeviceKey> parseDeviceKey(std::string_view hex);
std::string deviceKeyHex(const DeviceKey& key);

}  // namespace fw::platform
