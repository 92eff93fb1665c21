/*
 * Checks that room messages survive the trip to bytes and back, and that damaged or oversized
 * input is refused with a stated reason. Lists of sample messages feed the round trips and the
 * cut-and-flip test, while small byte builders assemble malformed packets by hand, independently
 * of the encoder. PacketPacker and StreamBatcher are driven by adding, then taking, and their
 * output is decoded again and compared with what went in. The last test holds checkBounds to the
 * same verdicts as the decoder.
 */
#include "platform/room/room_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/room/room_limits.h"

namespace fw::platform::wire {
namespace {

namespace lim = room_limits;

// Three value types under distinct, non-empty keys: the decoder refuses a repeated or an empty
// key, so a careless addition here would break the round trips that use it.
PlayerProperties someProperties() {
    return {{"PlayerLevel", Value(std::int32_t{7})}, {"Temp", Value("1")}, {"Speed", Value(2.5f)}};
}

// Argument list for the calls in both sample lists. The values aim at edges: negative numbers,
// text with a multi-byte character, the lowest int32, and an empty string between two others,
// which would shift its neighbours if its length were lost.
Values everyValueType() {
    return {Value(std::int32_t{-5}),
            Value(0.25f),
            Value(true),
            Value("héllo"),
            Value(Vec3{1.5f, -2, 3}),
            Value(Quat{0, 0.7071f, 0, 0.7071f}),
            Value(std::vector<std::int32_t>{3, 1, 2, std::numeric_limits<std::int32_t>::min()}),
            Value(std::vector<std::string>{"a", "", "ccc"})};
}

// One packet must be able to carry this whole list, and each entry must lie within the codec's
// bounds. Kinds with optional or variable parts appear both filled and empty, such as Hello with
// and without a proof and Stream with a record of the greatest length. A new message kind is
// covered by the round trips only once it is added here by hand.
std::vector<ClientMessage> everyClientMessage() {
    return {
        Hello{"v1.0", "000000000001Rex", true, {}},
        Hello{"", "", false, {}},
        Hello{"v1.0", "000000000001Rex", true, std::vector<std::uint8_t>(lim::kSessionProofBytes, 0xC3)},
        JoinLobby{},
        CreateRoom{"Fun DINO", RoomOptions{12, true, false}, "000000000001Rex", someProperties()},
        JoinRoom{"Fun DINO", "000000000002Ann", {}},
        JoinRandomRoom{"000000000003Bo", someProperties()},
        LeaveRoom{},
        SetProperties{3, someProperties()},
        Instantiate{Instantiation{2001, 0, "TrexPrefab", Vec3{1, 2, 3}, Quat{0, 0, 0, 1}}},
        Destroy{2001},
        Call{CallTarget::all(), 5, "SetTrail", {Value(std::int32_t{2001}), Value(std::int32_t{3})}},
        Call{CallTarget::ownerOf(2001), 2001, "TakeDamageRPC", everyValueType()},
        Call{CallTarget::actor(4), kNoView, "SendChatMessagePrivate", {}},
        Stream{{{2001, {1, 2, 3}}, {2002, std::vector<std::uint8_t>(lim::kMaxStreamRecordBytes, 0xAB)}}},
        Stream{},
        Ping{0xFFFF'FFFF'FFFF'FFFFull},
        Bye{},
    };
}

// The server's counterpart, under the same rules. The records of a StreamBatch share a single size
// field on the wire, so both samples are 16 bytes long; records of mixed sizes belong in
// StreamDelivered, which stores a length for each.
std::vector<ServerMessage> everyServerMessage() {
    RoomPlayer rex{1, "000000000001Rex", someProperties()};
    RoomPlayer ann{2, "000000000002Ann", {}};
    Instantiation avatar{1001, 1, "TrexPrefab", Vec3{-4, 0, 9.5f}, Quat{0.1f, 0.2f, 0.3f, 0.9f}};
    return {
        Welcome{},
        Welcome{std::vector<std::uint8_t>(lim::kSessionProofBytes, 0x5A)},
        Refused{"Version 'v0.9' differs from the server's 'v1.0'"},
        LobbyJoined{},
        RoomList{{{"Fun DINO", 3, 12, true, true}, {"Closed DINO", 12, 12, false, true}}},
        RoomList{},
        RoomJoined{"Fun DINO", 2, 1, {rex, ann}, {{avatar, {9, 8, 7}}, {avatar, {}}}},
        OperationFailed{Operation::Create, "A room with that name already exists"},
        OperationFailed{Operation::JoinRandom, "No open room to join"},
        RoomLeft{},
        PlayerEntered{ann},
        PlayerLeft{2},
        MasterSwitched{2},
        PropertiesChanged{1, someProperties()},
        Instantiated{avatar},
        Destroyed{1001},
        CallDelivered{RemoteCall{"AcceptSocialRPC", everyValueType(), 3, 12}},
        StreamDelivered{{{1001, {0, 255}}}},
        Pong{42},
        Closed{"Too many messages: the connection was closed"},
        RoomListChanges{{"Old DINO", "Gone DINO"}, {{"Fun DINO", 4, 12, true, true}}},
        RoomListChanges{},
        StreamBatch{{{1001, std::vector<std::uint8_t>(16, 1)}, {2001, std::vector<std::uint8_t>(16, 2)}}},
        StreamBatch{},
        Redirect{Operation::Create, "10.0.0.7:40701"},
    };
}

// Messages go through singly first, so that a failure is traced to its kind, then together, which
// also shows that each message ends exactly where the next begins.
TEST(RoomCodec, EveryClientMessageRoundTrips) {
    auto messages = everyClientMessage();
    for (auto& m : messages) {
        SCOPED_TRACE(messageName(m));
        std::vector<ClientMessage> one{m};
        // The encoded bytes are a temporary that is gone after this statement, so the decoded
        // messages must own their text and bytes for the comparisons below to be valid.
        auto decoded = decodeClientPacket(encodePacket(std::span<const ClientMessage>(one)));
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        ASSERT_EQ(decoded->size(), 1u);
        // Variant equality compares the alternative as well as the fields, so a message decoded as
        // another kind with a similar body would fail here.
        EXPECT_EQ((*decoded)[0], m);
    }
    // And all of them in one packet, in order.
    auto decoded = decodeClientPacket(encodePacket(std::span<const ClientMessage>(messages)));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(*decoded, messages);
}

TEST(RoomCodec, EveryServerMessageRoundTrips) {
    auto messages = everyServerMessage();
    for (auto& m : messages) {
        SCOPED_TRACE(messageName(m));
        std::vector<ServerMessage> one{m};
        auto decoded = decodeServerPacket(encodePacket(std::span<const ServerMessage>(one)));
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        ASSERT_EQ(decoded->size(), 1u);
        EXPECT_EQ((*decoded)[0], m);
    }
    // Packs the full list into one packet, so a body that read too few or too many bytes would
    // upset the messages after it.
    auto decoded = decodeServerPacket(encodePacket(std::span<const ServerMessage>(messages)));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(*decoded, messages);
}

// Compares against literal bytes because a round trip cannot notice a layout change made alike in
// encoder and decoder. The view 0x01020304 has four different bytes, so its order on the wire
// shows: 4, 3, 2, 1. The 8 is the index of Destroy in ClientMessage, so moving the alternatives
// changes the protocol.
TEST(RoomCodec, IsLittleEndianWithAVersionedHeader) {
    std::vector<ClientMessage> m{Destroy{0x01020304}};
    auto bytes = encodePacket(std::span<const ClientMessage>(m));
    // 'F' 'W' version direction count(1) | kind length(4) | view
    std::vector<std::uint8_t> expected{'F', 'W', kProtocolVersion, 0, 1, 0, 8, 4, 0, 0, 0, 4, 3, 2, 1};
    EXPECT_EQ(bytes, expected);
}

// --- malformed input ----------------------------------------------------------------------------

std::vector<std::uint8_t> packet(std::uint8_t kind, std::vector<std::uint8_t> body, std::uint8_t direction = 0) {
    // Wraps a body in a correct envelope: the count is fixed at one message and the length is
    // taken from the body itself. A refusal therefore comes from the kind, direction or body the
    // caller chose. Direction 0 is client to server, 1 is server to client.
    std::vector<std::uint8_t> p{'F', 'W', kProtocolVersion, direction, 1, 0, kind};
    std::uint32_t n = static_cast<std::uint32_t>(body.size());
    // Lowest byte first, as the codec reads it: a body of 4 bytes gives 4, 0, 0, 0.
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    for (std::uint8_t b : body) p.push_back(b);
    return p;
}

// Low byte first, so 300 becomes 44, 1. Bits above the sixteenth are dropped, so a count must stay
// below 65536.
std::vector<std::uint8_t> u16(std::size_t n) {
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)};
}

// Joins the parts in order, so cat({u16(1), {99}}) gives 1, 0, 99. A braced part lists byte
// values, while a run of equal bytes needs the vector constructor with parentheses: {16} is one
// byte of value 16, not sixteen bytes.
std::vector<std::uint8_t> cat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (auto& p : parts)
        for (std::uint8_t b : p) out.push_back(b);
    return out;
}

// Prefixes the text with its length in bytes, not characters, and adds no terminator: "K" becomes
// 1, 0, 75. Limits are not checked, which lets the tests build text that is too long.
std::vector<std::uint8_t> text(const std::string& s) {
    auto out = u16(s.size());
    for (char c : s) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

// Index of a kind in ClientMessage.
template <typename T, std::size_t I = 0>
constexpr std::uint8_t kindOf() {
    // Walks the alternatives from index 0 until the type matches, at compile time; Destroy gives
    // 8. A type that is not in ClientMessage runs past the last alternative and fails to compile.
    if constexpr (std::is_same_v<std::variant_alternative_t<I, ClientMessage>, T>)
        return I;
    else
        return kindOf<T, I + 1>();
}

// The fields before the arguments are well formed, so a refusal is down to args, which must begin
// with its own two-byte count.
std::vector<std::uint8_t> callWithArgs(std::vector<std::uint8_t> args) {
    // target All, id 0, view 0, name "X", then the argument list as given
    return packet(kindOf<Call>(), cat({{0, 0, 0, 0, 0}, {0, 0, 0, 0}, text("X"), args}));
}

// Does not filter its input, so NaN and infinity can be put on the wire. 1.0f has the bits
// 0x3F800000 and gives 0, 0, 128, 63.
std::vector<std::uint8_t> f32(float v) {
    std::uint32_t bits;
    // Copying the bits avoids reading a float through an integer pointer, which is undefined
    // behaviour; the shifts then fix the byte order whatever the host uses.
    std::memcpy(&bits, &v, 4);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 24)};
}

// One bad packet with the label shown if its case fails. Matching a fragment leaves the rest of
// the wording free to change but still pins down which rule refused the packet.
struct Malformed {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* error;  // a fragment of the expected error
};

// Each case is meant to break one rule. Where a length limit is under test for text, proof, array
// or record, the oversized content is supplied in full, so that the limit is what refuses it and
// not a shortage of bytes.
TEST(RoomCodec, RefusesMalformedPacketsWithAReason) {
    // Fifteen bytes: magic at 0 and 1, version at 2, direction at 3, count at 4 and 5, kind at 6,
    // length at 7 to 10, body at 11 to 14. The edits below rely on these offsets.
    std::vector<std::uint8_t> valid = packet(kindOf<Destroy>(), {1, 0, 0, 0});
    auto withoutLast = valid;
    withoutLast.pop_back();
    auto trailing = valid;
    trailing.push_back(0);
    auto badVersion = valid;
    badVersion[2] = kProtocolVersion + 1;
    auto manyMessages = valid;
    // Both count bytes are set, so the header claims 65535 messages while only one follows.
    manyMessages[4] = 0xFF;
    manyMessages[5] = 0xFF;

    // Limit and truncation cases come in pairs for arrays: one sends every element of an array one
    // too long, the other claims 100 integers, 400 bytes, and sends 4. The property cases use
    // value type 0 followed by a four-byte value; the first "K" has to parse properly before the
    // second can be found to repeat it.
    std::vector<Malformed> cases{
        {"empty", {}, "truncated"},
        {"short header", {'F', 'W', kProtocolVersion}, "truncated"},
        {"bad magic", {'X', 'W', kProtocolVersion, 0, 1, 0}, "not a room service packet"},
        {"other version", badVersion, "protocol version"},
        {"wrong direction", packet(kindOf<Destroy>(), {1, 0, 0, 0}, 1), "wrong way"},
        {"no messages", {'F', 'W', kProtocolVersion, 0, 0, 0}, "empty packet"},
        {"count past the end", manyMessages, "bad message count"},
        {"body cut short", withoutLast, "length past the end"},
        {"bytes after the last message", trailing, "after the last message"},
        {"unknown kind", packet(200, {}), "unknown kind 200"},
        {"body too short", packet(kindOf<Destroy>(), {1, 0}), "truncated"},
        {"body too long", packet(kindOf<Destroy>(), {1, 0, 0, 0, 9}), "left over"},
        {"text longer than its bound", packet(kindOf<Hello>(), cat({text(std::string(lim::kMaxVersionBytes + 1, 'v')), text(""), {1}})),
         "version text longer than"},
        {"text past the end", packet(kindOf<Hello>(), cat({u16(20), {'v'}})), "truncated"},
        {"bad boolean", packet(kindOf<Hello>(), cat({text("v1.0"), text(""), {2}})), "bad boolean"},
        {"session proof longer than its bound",
         packet(kindOf<Hello>(), cat({text("v1.0"), text(""), {1}, u16(lim::kSessionProofBytes + 1),
                                      std::vector<std::uint8_t>(lim::kSessionProofBytes + 1, 7)})),
         "session proof longer than"},
        {"unknown value type", callWithArgs(cat({u16(1), {99}})), "unknown value type"},
        {"too many arguments", callWithArgs(cat({u16(lim::kMaxCallArgs + 1), std::vector<std::uint8_t>(40, 0)})), "too many arguments"},
        {"array too long", callWithArgs(cat({u16(1), {static_cast<std::uint8_t>(ValueType::IntArray)}, u16(lim::kMaxArrayLength + 1),
                                             std::vector<std::uint8_t>(4 * (lim::kMaxArrayLength + 1), 0)})),
         "too many array elements"},
        {"array count past the end", callWithArgs(cat({u16(1), {static_cast<std::uint8_t>(ValueType::IntArray)}, u16(100), {1, 2, 3, 4}})),
         "truncated array elements"},
        {"NaN float", callWithArgs(cat({u16(1), {static_cast<std::uint8_t>(ValueType::Float)}, f32(std::nanf(""))})), "non-finite"},
        {"infinite position",
         packet(kindOf<Instantiate>(), cat({{1, 4, 0, 0}, {0, 0, 0, 0}, text("T"), f32(INFINITY), f32(0), f32(0), f32(0), f32(0), f32(0), f32(1)})),
         "non-finite"},
        {"unknown call target", packet(kindOf<Call>(), cat({{7, 0, 0, 0, 0}, {0, 0, 0, 0}, text("X"), u16(0)})), "unknown call target"},
        {"repeated property key",
         packet(kindOf<SetProperties>(), cat({{1, 0, 0, 0}, u16(2), text("K"), {0, 1, 0, 0, 0}, text("K"), {0, 2, 0, 0, 0}})),
         "repeated property key"},
        {"empty property key", packet(kindOf<SetProperties>(), cat({{1, 0, 0, 0}, u16(1), text(""), {0, 1, 0, 0, 0}})),
         "empty property key"},
        {"record too long", packet(kindOf<Stream>(), cat({u16(1), {1, 0, 0, 0}, u16(lim::kMaxStreamRecordBytes + 1),
                                                          std::vector<std::uint8_t>(lim::kMaxStreamRecordBytes + 1, 0)})),
         "state record longer than"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto decoded = decodeClientPacket(c.bytes);
        // Ends the test here if the packet was accepted, since the next line reads an error that a
        // successful result does not have.
        ASSERT_FALSE(decoded.ok());
        EXPECT_NE(decoded.error().find(c.error), std::string::npos) << decoded.error();
    }
    // Control: the unedited packet decodes, so the cases derived from it fail because of their
    // edits.
    EXPECT_TRUE(decodeClientPacket(valid).ok());
}

// Every single-byte change and every cut of valid packets either decodes or fails cleanly.
TEST(RoomCodec, SurvivesEveryCutAndByteFlipOfValidPackets) {
    // Both packets hold the full sample lists, so the cuts and flips below land in headers,
    // lengths, counts, text and values of many kinds.
    auto client = everyClientMessage();
    auto server = everyServerMessage();
    auto c = encodePacket(std::span<const ClientMessage>(client));
    auto s = encodePacket(std::span<const ServerMessage>(server));
    // A proper prefix always promises more than it holds.
    for (std::size_t cut = 0; cut < c.size(); ++cut)
        EXPECT_FALSE(decodeClientPacket(std::span<const std::uint8_t>(c.data(), cut)).ok()) << cut;
    // Starts at 0, the empty packet, and stops one byte short of the whole, which would decode.
    for (std::size_t cut = 0; cut < s.size(); ++cut)
        EXPECT_FALSE(decodeServerPacket(std::span<const std::uint8_t>(s.data(), cut)).ok()) << cut;
    // Results are ignored, since a changed byte may still form a valid message; what counts is
    // that decoding returns. Both decoders get each copy because a flip can redirect a packet:
    // 0x01 at index 3 turns direction 0 into 1, and the server-message decoder then goes on to
    // read client messages.
    for (auto* bytes : {&c, &s}) {
        for (std::size_t i = 0; i < bytes->size(); ++i) {
            // The masks change the lowest bit, the highest bit and all bits, giving off-by-one
            // values, very large lengths or negative numbers, and inverted bytes.
            for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
                auto copy = *bytes;
                copy[i] ^= flip;
                (void)decodeClientPacket(copy);
                (void)decodeServerPacket(copy);
            }
        }
    }
}

// The 1200 bytes limit a whole packet, header included. Splitting must neither reorder nor lose
// messages, so the decoded packets are joined and compared with the full list.
TEST(RoomCodec, PackerFillsFewPacketsThatDecodeInOrder) {
    PacketPacker packer(Direction::ToClient, 1200);
    std::vector<ServerMessage> sent;
    for (int i = 0; i < 100; ++i) {
        // Five bytes of kind and length, 2 of record count, 4 of view, 2 of record length and 16
        // of data make 29. With the 6-byte header, 41 messages take 1195 bytes and a 42nd would
        // need 1224, so the packets hold 41, 41 and 18. View and fill vary with i, so swapped
        // messages would show.
        ServerMessage m = StreamDelivered{{{1001 + i, std::vector<std::uint8_t>(16, static_cast<std::uint8_t>(i))}}};
        sent.push_back(m);
        packer.add(encodeMessage(m));
    }
    EXPECT_EQ(packer.messageCount(), 100u);
    // Taking hands over the finished packets and leaves the packer empty, ready for new messages.
    auto packets = packer.take();
    EXPECT_TRUE(packer.empty());
    // 100 messages of 29 bytes: 41 fit in 1200 bytes with the header.
    EXPECT_EQ(packets.size(), 3u);
    std::vector<ServerMessage> received;
    for (auto& p : packets) {
        EXPECT_LE(p.size(), 1200u);
        auto decoded = decodeServerPacket(p);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        received.insert(received.end(), decoded->begin(), decoded->end());
    }
    EXPECT_EQ(received, sent);
}

// --- stream batches -----------------------------------------------------------------------------

std::vector<StreamRecord> decodeBatches(const std::vector<std::vector<std::uint8_t>>& messages) {
    // The batcher yields encoded messages without a packet header, so they are packed before
    // decoding. The limit of 65536 bytes is far above the batches used here.
    PacketPacker packer(Direction::ToClient, 1 << 16);
    for (auto& m : messages) packer.add(m);
    std::vector<StreamRecord> out;
    for (auto& p : packer.take()) {
        auto decoded = decodeServerPacket(p);
        // Googletest's ASSERT macros need a function returning void, so this helper records the
        // failure with EXPECT and then returns what it has gathered so far.
        EXPECT_TRUE(decoded.ok()) << decoded.error();
        if (!decoded.ok()) return out;
        for (auto& m : *decoded) {
            auto* batch = std::get_if<StreamBatch>(&m);
            EXPECT_NE(batch, nullptr) << messageName(m);
            if (batch) out.insert(out.end(), batch->records.begin(), batch->records.end());
        }
    }
    return out;
}

StreamRecord rec(ViewId view, std::size_t size, std::uint8_t fill) { return {view, std::vector<std::uint8_t>(size, fill)}; }

// What one player gets travels packed: one header per batch, each record as its view and its bytes,
// in the order the records came. A record of another size, a full batch or a full datagram starts
// the next batch.
TEST(StreamBatcher, PacksARecipientsRecordsInOrderWithinItsBounds) {
    struct Case {
        const char* what;
        std::vector<StreamRecord> records;
        std::size_t messages;
    };
    // Only neighbours of equal size share a batch: 16, 16 then 9, 9 then 16 makes three. The last
    // record does not rejoin the first batch, because that would change the order.
    std::vector<StreamRecord> sizes{rec(1001, 16, 1), rec(2001, 16, 2), rec(1001, 9, 3), rec(3001, 9, 4), rec(2001, 16, 5)};
    std::vector<StreamRecord> many, big;
    for (int i = 0; i < 150; ++i) many.push_back(rec(1001 + i, 16, static_cast<std::uint8_t>(i)));
    for (int i = 0; i < 10; ++i) big.push_back(rec(1001 + i, lim::kMaxBatchedRecordBytes, static_cast<std::uint8_t>(i)));
    // The byte limit decides the last two cases. A 16-byte record takes 20 bytes with its view, so
    // (1094 - 8) / 20 lets 54 into a batch and 150 records need three. The ten longest records
    // split into 4, 4 and 2.
    const std::vector<Case> cases{
        {"eleven avatars' records: one batch", {many.begin(), many.begin() + 11}, 1},
        {"sizes change twice", sizes, 3},
        {"more than a datagram holds", many, 3},
        {"longest records: four to a datagram", big, 3},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        StreamBatcher batcher(1094);
        for (auto& r : c.records) batcher.add(r.view, r.bytes, 0);
        EXPECT_EQ(batcher.recordCount(), c.records.size());
        auto messages = batcher.take();
        EXPECT_TRUE(batcher.empty());
        EXPECT_EQ(messages.size(), c.messages);
        for (auto& m : messages) EXPECT_LE(m.size(), 1094u);
        // Compares the records joined across batches, so the result does not depend on where the
        // splits fell, only on order and content.
        EXPECT_EQ(decodeBatches(messages), c.records);
    }
    // Eleven 16-byte records cost 8 bytes of header and 20 bytes each.
    StreamBatcher batcher(1094);
    // The same view is added each time, and each add still costs a record: nothing is merged. The
    // 8 header bytes are kind 1, length 4, count 2 and record size 1, which makes 228 in all.
    for (int i = 0; i < 11; ++i) batcher.add(1001, std::vector<std::uint8_t>(16, 0), 0);
    EXPECT_EQ(batcher.take().at(0).size(), 8u + 11u * 20u);
}

// An empty record does not fit a batch because the decoder refuses a record size of zero. The
// greatest length is itself allowed.
TEST(StreamBatcher, KnowsWhatFitsAndWhenTheOldestRecordCame) {
    EXPECT_FALSE(StreamBatcher::fits({}));
    EXPECT_TRUE(StreamBatcher::fits(std::vector<std::uint8_t>(lim::kMaxBatchedRecordBytes)));
    EXPECT_FALSE(StreamBatcher::fits(std::vector<std::uint8_t>(lim::kMaxBatchedRecordBytes + 1)));
    StreamBatcher batcher(1094);
    batcher.add(1001, std::vector<std::uint8_t>(16, 0), 500);
    batcher.add(1001, std::vector<std::uint8_t>(8, 0), 900);  // a new batch, the same wait
    // The time belongs to the oldest record still waiting, across batches: 500 stays although a
    // later record opened a second batch at 900.
    EXPECT_EQ(batcher.since(), 500);
    (void)batcher.take();
    // After a take nothing is waiting, so the next record sets the time anew.
    batcher.add(1001, std::vector<std::uint8_t>(16, 0), 7000);
    EXPECT_EQ(batcher.since(), 7000);
}

TEST(StreamBatcher, TheClientRefusesBatchesThatBreakTheirLayout) {
    // Taken from the variant because kindOf searches ClientMessage only, and the two directions
    // number their kinds separately.
    const std::uint8_t kind = static_cast<std::uint8_t>(ServerMessage(StreamBatch{}).index());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> body;
        const char* error;
    };
    // A body is the record count, one size byte, then view and data for each record. Three records
    // of 16 bytes need 60, so 40 fall short. An empty StreamBatch does round-trip, so it is the
    // size of 16 with a count of zero that is refused.
    const std::vector<Case> cases{
        {"records of no size", cat({u16(2), {0}, std::vector<std::uint8_t>(10, 0)}), "bad batched record size"},
        {"a size without records", cat({u16(0), {16}}), "bad batched record size"},
        {"fewer bytes than records", cat({u16(3), {16}, std::vector<std::uint8_t>(40, 0)}), "past the end"},
        {"too many records", cat({u16(lim::kMaxRecordsPerBatch + 1), {1}, std::vector<std::uint8_t>(5 * 65, 0)}),
         "too many batched records"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Direction 1 is needed here; with the default of 0 the packet would be refused for going
        // the wrong way before its body was read.
        auto decoded = decodeServerPacket(packet(kind, c.body, 1));
        ASSERT_FALSE(decoded.ok());
        EXPECT_NE(decoded.error().find(c.error), std::string::npos) << decoded.error();
    }
}

// Ties the sender's check to the receiver's: if a limit tested here changed on one side only, the
// two verdicts would part. The room name is tried at its limit and one byte over, which shows that
// the limit itself is allowed.
TEST(RoomBounds, SendersAreHeldToTheCodecsBounds) {
    struct Case {
        const char* what;
        ClientMessage message;
        bool ok;
    };
    std::vector<Case> cases{
        {"longest room name", JoinRoom{std::string(lim::kMaxRoomNameBytes, 'r'), "", {}}, true},
        {"room name too long", JoinRoom{std::string(lim::kMaxRoomNameBytes + 1, 'r'), "", {}}, false},
        {"network name too long", JoinRandomRoom{std::string(lim::kMaxNetworkNameBytes + 1, 'n'), {}}, false},
        {"text argument too long", Call{CallTarget::all(), 0, "X", {Value(std::string(lim::kMaxTextBytes + 1, 't'))}}, false},
        {"too many arguments", Call{CallTarget::all(), 0, "X", Values(lim::kMaxCallArgs + 1)}, false},
        {"array too long", Call{CallTarget::all(), 0, "X", {Value(std::vector<std::int32_t>(lim::kMaxArrayLength + 1))}}, false},
        {"NaN argument", Call{CallTarget::all(), 0, "X", {Value(std::nanf(""))}}, false},
        {"empty property key", SetProperties{1, {{"", Value(1)}}}, false},
        {"record too long", Stream{{{1001, std::vector<std::uint8_t>(lim::kMaxStreamRecordBytes + 1)}}}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // checkBounds returns a value when it objects and nothing when the message is acceptable,
        // hence the negation.
        EXPECT_EQ(!checkBounds(c.message).has_value(), c.ok);
        // What the bounds allow, the codec carries; what they refuse, it refuses too.
        std::vector<ClientMessage> one{c.message};
        // Messages over the limits are encoded as well; the refusal is expected from the decoder.
        EXPECT_EQ(decodeClientPacket(encodePacket(std::span<const ClientMessage>(one))).ok(), c.ok);
    }
}

}  // namespace
}  // namespace fw::platform::wire
