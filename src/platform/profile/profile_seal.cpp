/*
 * Seals and opens byte boxes with libsodium under subkeys derived once in the constructor. Writing
 * a value runs from rowId through sealRecord, which lays out the plaintext and hands it to seal;
 * openRecord goes the other way through open and then checks the layout. The index takes the same
 * path with different associated data. Integers are little-endian throughout, so each put function
 * and getLE must stay in step. Labels, format version, subkey numbers and layouts all fix what is
 * on disk: changing one makes existing boxes or key checks stop matching.
 */
#include "platform/profile/profile_seal.h"

#include <sodium.h>

#include <cstring>

namespace fw::platform {
namespace {

constexpr std::uint8_t kFormatVersion = 1;
// The array has one extra place for the string's terminating zero; the derivation reads only the
// first crypto_kdf_CONTEXTBYTES characters.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "FWPROFIL";
constexpr std::string_view kRecordLabel = "fernwild-sealed";
constexpr std::string_view kIndexLabel = "fernwild-index";
constexpr std::string_view kCheckLabel = "fernwild-device-key-check";
constexpr std::uint8_t kIndexRowId[1] = {0};
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

void putU16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putU64(Bytes& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// There is no bounds check, so callers compare sizes first. Each byte is widened to 64 bits before
// the shift, since shifting an int by up to 56 would be undefined. Bytes 05 01 read as 5 + (1 <<
// 8) = 261.
std::uint64_t getLE(std::span<const std::uint8_t> in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t{in[at + static_cast<std::size_t>(i)]} << (8 * i);
    return v;
}
void putText(Bytes& out, std::string_view text) {
    for (char c : text) out.push_back(static_cast<std::uint8_t>(c));
}

// These bytes are authenticated but not stored in the box, so the reader must rebuild them exactly
// from the id and counter it expects. The differing labels keep a record box from opening as an
// index, and the reverse.
Bytes recordAd(const RowId& id, std::uint64_t counter) {
    Bytes ad;
    ad.reserve(kRecordLabel.size() + 1 + id.size() + 8);
    putText(ad, kRecordLabel);
    ad.push_back(kFormatVersion);
    ad.insert(ad.end(), id.begin(), id.end());
    putU64(ad, counter);
    return ad;
}

Bytes indexAd() {
    Bytes ad;
    ad.reserve(kIndexLabel.size() + 1);
    putText(ad, kIndexLabel);
    ad.push_back(kFormatVersion);
    return ad;
}

}  // namespace

// sodium_init may be called repeatedly, so each entry point that could run first calls it. The
// numbers 1, 2 and 3 select the subkeys; swapping them would leave existing rows unfindable and
// unopenable.
ProfileSeal::ProfileSeal(const DeviceKey& deviceKey) {
    [[maybe_unused]] int ready = sodium_init();
    crypto_kdf_derive_from_key(sealKey_.data(), sealKey_.size(), 1, kKdfContext, deviceKey.data());
    crypto_kdf_derive_from_key(nameKey_.data(), nameKey_.size(), 2, kKdfContext, deviceKey.data());
    crypto_kdf_derive_from_key(checkKey_.data(), checkKey_.size(), 3, kKdfContext, deviceKey.data());
}

ProfileSeal::~ProfileSeal() {
    // sodium_memzero is used because the compiler may drop a plain memset on memory that is about
    // to go away.
    sodium_memzero(sealKey_.data(), sealKey_.size());
    sodium_memzero(nameKey_.data(), nameKey_.size());
    sodium_memzero(checkKey_.data(), checkKey_.size());
}

std::span<const std::uint8_t> ProfileSeal::indexRowId() { return kIndexRowId; }

// The hash is deterministic: the same name and device key give the same id, which lets a row be
// found without storing its name in the clear.
RowId ProfileSeal::rowId(std::string_view name) const {
    RowId id{};
    crypto_generichash(id.data(), id.size(), reinterpret_cast<const unsigned char*>(name.data()), name.size(),
                       nameKey_.data(), nameKey_.size());
    return id;
}

Bytes ProfileSeal::keyCheck() const {
    Bytes check(32);
    crypto_generichash(check.data(), check.size(), reinterpret_cast<const unsigned char*>(kCheckLabel.data()),
                       kCheckLabel.size(), checkKey_.data(), checkKey_.size());
    return check;
}

// The box is nonce, ciphertext, tag, so it is 24 + 16 = 40 bytes longer than the plaintext. The
// nonce must be new for each call because all boxes share sealKey_.
Bytes ProfileSeal::seal(std::span<const std::uint8_t> plain, std::span<const std::uint8_t> ad) const {
    Bytes box(kNonceSize + plain.size() + kTagSize);
    randombytes_buf(box.data(), kNonceSize);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(box.data() + kNonceSize, &written, plain.data(), plain.size(),
                                               ad.data(), ad.size(), nullptr, box.data(), sealKey_.data());
    box.resize(kNonceSize + written);
    return box;
}

std::optional<Bytes> ProfileSeal::open(std::span<const std::uint8_t> box, std::span<const std::uint8_t> ad) const {
    // Without this check the subtraction below would wrap around to a huge size. A box of exactly
    // 40 bytes passes and holds an empty plaintext.
    if (box.size() < kNonceSize + kTagSize) return std::nullopt;
    Bytes plain(box.size() - kNonceSize - kTagSize);
    unsigned long long written = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &written, nullptr, box.data() + kNonceSize,
                                                   box.size() - kNonceSize, ad.data(), ad.size(), box.data(),
                                                   sealKey_.data()) != 0) {
        return std::nullopt;
    }
    plain.resize(written);
    return plain;
}

// The name "hShoes" with value 5 becomes 'i', 06 00, the six letters, 05 00 00 00: 13 bytes,
// sealed into 53. The id is not compared with the name here; a mismatch shows up only in
// openRecord.
Bytes ProfileSeal::sealRecord(const RowId& id, std::uint64_t counter, std::string_view name,
                              const SealedValue& value) const {
    Bytes plain;
    plain.reserve(3 + name.size() + 8);
    if (auto* number = std::get_if<std::int32_t>(&value)) {
        plain.push_back('i');
        putU16(plain, static_cast<std::uint16_t>(name.size()));
        putText(plain, name);
        putU32(plain, static_cast<std::uint32_t>(*number));
    } else {
        plain.push_back('t');
        putU16(plain, static_cast<std::uint16_t>(name.size()));
        putText(plain, name);
        putText(plain, std::get<std::string>(value));
    }
    Bytes box = seal(plain, recordAd(id, counter));
    sodium_memzero(plain.data(), plain.size());
    return box;
}

std::optional<OpenedRecord> ProfileSeal::openRecord(const RowId& id, std::uint64_t counter,
                                                    std::span<const std::uint8_t> box) const {
    auto plain = open(box, recordAd(id, counter));
    if (!plain || plain->size() < 3) return std::nullopt;
    std::uint8_t kind = (*plain)[0];
    std::size_t nameSize = getLE(*plain, 1, 2);
    // The name length is read from the plaintext, so it is checked before the name is copied; this
    // also keeps rest from wrapping below zero.
    if (plain->size() < 3 + nameSize) return std::nullopt;
    OpenedRecord record;
    record.name.assign(reinterpret_cast<const char*>(plain->data() + 3), nameSize);
    if (rowId(record.name) != id) return std::nullopt;
    std::size_t rest = plain->size() - 3 - nameSize;
    const std::uint8_t* valueBytes = plain->data() + 3 + nameSize;
    // An integer must fill exactly four bytes, while text takes whatever remains, so an empty text
    // is a valid value.
    if (kind == 'i' && rest == 4) {
        record.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(getLE(*plain, 3 + nameSize, 4)));
    } else if (kind == 't') {
        record.value = std::string(reinterpret_cast<const char*>(valueBytes), rest);
    } else {
        return std::nullopt;
    }
    sodium_memzero(plain->data(), plain->size());
    return record;
}

// Two rows give 12 + 2 * 24 = 60 bytes of plaintext. The header is the 8-byte next counter and the
// 4-byte row count.
Bytes ProfileSeal::sealIndex(const SealedIndex& index) const {
    Bytes plain;
    plain.reserve(12 + index.counters.size() * 24);
    putU64(plain, index.nextCounter);
    putU32(plain, static_cast<std::uint32_t>(index.counters.size()));
    for (const auto& [id, counter] : index.counters) {
        plain.insert(plain.end(), id.begin(), id.end());
        putU64(plain, counter);
    }
    return seal(plain, indexAd());
}

std::optional<SealedIndex> ProfileSeal::openIndex(std::span<const std::uint8_t> box) const {
    auto plain = open(box, indexAd());
    if (!plain || plain->size() < 12) return std::nullopt;
    SealedIndex index;
    index.nextCounter = getLE(*plain, 0, 8);
    std::size_t count = getLE(*plain, 8, 4);
    constexpr std::size_t kEntry = sizeof(RowId) + 8;
    // The size must match the count exactly, so the loop cannot read past the end and trailing
    // bytes are refused.
    if (plain->size() != 12 + count * kEntry) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = 12 + i * kEntry;
        RowId id{};
        std::memcpy(id.data(), plain->data() + at, id.size());
        index.counters[id] = getLE(*plain, at + id.size(), 8);
    }
    return index;
}

// The 32 random bits are shifted up by 16, so bases lie between 1 and 2^48 - 65535 and differ by
// multiples of 65536. A random 3 gives 3 * 65536 + 1 = 196609.
std::uint64_t ProfileSeal::freshCounterBase() {
    [[maybe_unused]] int ready = sodium_init();
    // Counters start at a random point well below the 64-bit limit.
    return (std::uint64_t{randombytes_random()} << 16) + 1;
}

DeviceKey ProfileSeal::randomKey() {
    [[maybe_unused]] int ready = sodium_init();
    DeviceKey key{};
    randombytes_buf(key.data(), key.size());
    return key;
}

Result<DeviceKey> parseDeviceKey(std::string_view hex) {
    while (!hex.empty() && std::strchr(" \t\r\n", hex.front())) hex.remove_prefix(1);
    while (!hex.empty() && std::strchr(" \t\r\n", hex.back())) hex.remove_suffix(1);
    DeviceKey key{};
    std::size_t written = 0;
    // The length is checked first, then sodium_hex2bin, given no characters to ignore, refuses
    // anything but hex digits, including spaces between them.
    if (hex.size() != 2 * kDeviceKeySize ||
        sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &written, nullptr) != 0 ||
        written != key.size()) {
        return fail("a device key must be 64 hexadecimal digits");
    }
    return key;
}

std::string deviceKeyHex(const DeviceKey& key) {
    // sodium_bin2hex also writes a terminating zero, so it needs 65 characters; pop_back then
    // removes that zero and leaves 64 digits that parseDeviceKey accepts.
    std::string hex(2 * key.size() + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), key.data(), key.size());
    hex.pop_back();
    return hex;
}

}  // namespace fw::platform
