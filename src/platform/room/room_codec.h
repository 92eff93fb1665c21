#pragma once
// The wire codec of the room service. A packet is
//
//   'F' 'W' version direction count:u16 { kind:u8 length:u32 body[length] } * count
//
// all little-endian. Texts are a u16 byte count and the bytes, arrays a u16 count and the elements;
// every length is checked against room_limits.h and the bytes left, every float must be finite, and a
// body must be used up exactly. Decoding never throws: malformed input is an Error naming the fault.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/result.h"
#include "platform/room/room_protocol.h"

namespace fw::platform::wire {

enum class Direction : std::uint8_t { ToServer = 0, ToClient = 1 };

inline constexpr std::size_t kPacketHeaderBytes = 6;

// One message with its kind and length, ready to be put into a packet.
std::vector<std::uint8_t> encodeMessage(const ClientMessage& message);
std::vector<std::uint8_t> encodeMessage(const ServerMessage& message);

std::vector<std::uint8_t> encodePacket(std::span<const ClientMessage> messages);
std::vector<std::uint8_t> encodePacket(std::span<const ServerMessage> messages);

Result<std::vector<ClientMessage>> decodeClientPacket(std::span<const std::uint8_t> bytes);
Result<std::vector<ServerMessage>> decodeServerPacket(std::span<const std::uint8_t> bytes);

// Packs messages for one recipient into as few packets as it can, each at most `targetBytes` long
// unless a single message is longer. Used to send everything one peer gets in a service tick
// together.
class PacketPacker {
public:
    PacketPacker(Direction direction, std::size_t targetBytes);

    void add(std::span<const std::uint8_t> encodedMessage);
    bool empty() const { return packets_.empty() && count_ == 0; }
    std::size_t messageCount() const { return total_; }
    // The packets so far (the last one sealed); the packer is empty afterwards.
    std::vector<std::vector<std::uint8_t>> take();

private:
    void seal();
    void start();

    Direction direction_;
    std::size_t target_;
    std::vector<std::uint8_t> current_;
    std::size_t count_ = 0;
    std::size_t total_ = 0;
    std::vector<std::vector<std::uint8_t>> packets_;
};

// Packs the state records one recipient gets into StreamBatch messages, encoded as they come: one
// batch header, then each record as its view and its bytes. Records of one size share a batch, in
// the order they came; a batch holds at most kMaxRecordsPerBatch records and `maxMessageBytes`.
class StreamBatcher {
public:
    explicit StreamBatcher(std::size_t maxMessageBytes);

    // Whether a record can travel in a batch at all (1 to kMaxBatchedRecordBytes bytes).
    static bool fits(std::span<const std::uint8_t> record);
    // Adds a record that fits; `nowMicros` of the first one waiting is kept (see since()).
    void add(ViewId view, std::span<const std::uint8_t> record, std::int64_t nowMicros);
    bool empty() const { return messages_.empty() && count_ == 0; }
    std::size_t recordCount() const { return records_; }
    // When the oldest record waiting was added.
    std::int64_t since() const { return since_; }
    // The encoded messages, in order, ready for a packet; the batcher is empty afterwards.
    std::vector<std::vector<std::uint8_t>> take();

private:
    void seal();

    std::size_t maxMessageBytes_;
    std::vector<std::uint8_t> current_;
    std::size_t count_ = 0;
    std::size_t size_ = 0;  // the bytes of every record in the current batch
    std::size_t records_ = 0;
    std::int64_t since_ = 0;
    std::vector<std::vector<std::uint8_t>> messages_;
};

}  // namespace fw::platform::wire
