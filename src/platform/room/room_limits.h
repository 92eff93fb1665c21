#pragma once
// The bounds of the room service. The codec refuses anything longer when decoding, and the server
// core checks the same bounds on messages that never went through the codec (the in-process server),
// so both transports accept exactly the same traffic.

#include <cstddef>
#include <cstdint>

namespace fw::platform::room_limits {

inline constexpr std::size_t kMaxVersionBytes = 32;
inline constexpr std::size_t kMaxNetworkNameBytes = 64;
inline constexpr std::size_t kMaxRoomNameBytes = 64;
inline constexpr std::size_t kMaxTemplateNameBytes = 64;
inline constexpr std::size_t kMaxCallNameBytes = 64;
inline constexpr std::size_t kMaxCallArgs = 16;
// Any text value travelling as an argument or a property (chat lines are the longest the game sends).
inline constexpr std::size_t kMaxTextBytes = 1024;
// Int arrays and text arrays.
inline constexpr std::size_t kMaxArrayLength = 256;
inline constexpr std::size_t kMaxPropertyKeyBytes = 32;
inline constexpr std::size_t kMaxProperties = 32;
inline constexpr std::size_t kMaxStreamRecordBytes = 256;
inline constexpr std::size_t kMaxRecordsPerMessage = 64;
// Records in one packed batch (all one size, at most kMaxBatchedRecordBytes each): a batch fills at
// most one stream datagram.
inline constexpr std::size_t kMaxRecordsPerBatch = 64;
inline constexpr std::size_t kMaxBatchedRecordBytes = 255;
inline constexpr std::size_t kMaxReasonBytes = 256;
// A session proof is exactly this long (a Hello may also carry none).
inline constexpr std::size_t kSessionProofBytes = 32;
inline constexpr std::size_t kMaxAddressBytes = 255;  // a node's HOST:PORT in a redirect
// Live networked objects one player may own at a time (view ids come from a block of 999).
inline constexpr std::size_t kMaxViewsPerActor = 64;
// Rooms in one room-list message.
inline constexpr std::size_t kMaxRoomsListed = 1024;
// Messages in one packet and bytes of one packet.
inline constexpr std::size_t kMaxMessagesPerPacket = 4096;
inline constexpr std::size_t kMaxPacketBytes = 1u << 20;

// Encoded bytes of one player's properties (keys and values), and of a whole room's: the room's
// share is every player's, so no one can take another's place.
inline constexpr std::size_t kMaxPropertyBytesPerPlayer = 4096;
inline constexpr std::size_t kMaxPropertyBytesPerRoom = 12 * kMaxPropertyBytesPerPlayer;
// The most a newcomer's room message carries; objects beyond it follow as separate messages, so a
// join always fits the packets clients accept.
inline constexpr std::size_t kMaxJoinSnapshotBytes = 256 * 1024;

}  // namespace fw::platform::room_limits
