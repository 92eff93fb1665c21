/*
 * Turns room messages into bytes and back, with the low byte of each number first. A packet is a
 * six-byte header (F, W, version, direction, message count) and then the messages, each a kind
 * byte, a four-byte body length and the body. Encoding runs through Writer and the write()
 * overload of the type; decodePacket() gives each body a Reader of its own and takes the packet
 * only if every byte is accounted for. write() and read() of a type must handle the same fields in
 * the same order, as nothing on the wire names them. PacketPacker and StreamBatcher build these
 * layouts step by step and fill in counts and lengths when they seal.
 */
#include "platform/room/room_codec.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/room/room_limits.h"

namespace fw::platform::wire {

namespace {

namespace lim = room_limits;

// Message kinds are the positions of the types in ClientMessage / ServerMessage: new kinds are added
// at the end, and a change of meaning needs a new kProtocolVersion.

class Writer {
public:
    // Appends to a buffer of the caller, which must outlive the Writer. Bytes already there stay,
    // so StreamBatcher can add to a message it has begun.
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

    void u8(std::uint8_t v) { out_.push_back(v); }
    // Low byte first: 0x1234 goes out as 34 12.
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // A negative number keeps its bit pattern: -1 goes out as four FF bytes, and Reader::i32()
    // casts it back.
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    // The bits go out unchecked; a NaN or an infinity written here makes Reader::f32() fault at
    // the other end.
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    // Senders keep to the bounds; the clamp only keeps the length field truthful.
    void text(const std::string& s) {
        // The length field has 16 bits. A text of 70000 bytes would go out as its first 65535 with
        // that length, so the reader still finds the next field.
        std::size_t n = std::min<std::size_t>(s.size(), 0xFFFF);
        u16(static_cast<std::uint16_t>(n));
        out_.insert(out_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void bytes(const std::vector<std::uint8_t>& b) {
        std::size_t n = std::min<std::size_t>(b.size(), 0xFFFF);
        u16(static_cast<std::uint16_t>(n));
        out_.insert(out_.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void count(std::size_t n) { u16(static_cast<std::uint16_t>(std::min<std::size_t>(n, 0xFFFF))); }
    // Writes no length, so the reader has to know the size from elsewhere, as from the size byte
    // of a StreamBatch.
    void raw(const std::vector<std::uint8_t>& b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void vec3(Vec3 v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void quat(Quat q) {
        f32(q.x);
        f32(q.y);
        f32(q.z);
        f32(q.w);
    }

    // A type tag, then the payload. Reader::value() switches on the same numbers, which makes the
    // enumerator values of ValueType part of the wire format.
    void value(const Value& v) {
        u8(static_cast<std::uint8_t>(v.type()));
        switch (v.type()) {
            case ValueType::Int: i32(v.as<std::int32_t>()); break;
            case ValueType::Float: f32(v.as<float>()); break;
            case ValueType::Bool: boolean(v.as<bool>()); break;
            case ValueType::Text: text(v.as<std::string>()); break;
            case ValueType::Vector: vec3(v.as<Vec3>()); break;
            case ValueType::Quaternion: quat(v.as<Quat>()); break;
            case ValueType::IntArray: {
                auto& a = v.as<std::vector<std::int32_t>>();
                count(a.size());
                // Stops where count() clamps, so the elements written agree with the count before
                // them.
                for (std::size_t i = 0; i < std::min<std::size_t>(a.size(), 0xFFFF); ++i) i32(a[i]);
                break;
            }
            case ValueType::TextArray: {
                auto& a = v.as<std::vector<std::string>>();
                count(a.size());
                for (std::size_t i = 0; i < std::min<std::size_t>(a.size(), 0xFFFF); ++i) text(a[i]);
                break;
            }
        }
    }
    void values(const Values& vs) {
        count(vs.size());
        for (auto& v : vs) value(v);
    }
    void properties(const PlayerProperties& props) {
        count(props.size());
        for (auto& [k, v] : props) {
            text(k);
            value(v);
        }
    }
    // Takes 38 bytes with an empty template name: 8 for the ids, 2 for the text length, 12 for the
    // position and 16 for the rotation. The smallest view size in read() for RoomJoined builds on
    // this.
    void instantiation(const Instantiation& o) {
        i32(o.view);
        i32(o.owner);
        text(o.templateName);
        vec3(o.position);
        quat(o.rotation);
    }
    void player(const RoomPlayer& p) {
        i32(p.actor);
        text(p.networkName);
        properties(p.properties);
    }
    void records(const std::vector<StreamRecord>& rs) {
        count(rs.size());
        for (auto& r : rs) {
            i32(r.view);
            bytes(r.bytes);
        }
    }

private:
    std::vector<std::uint8_t>& out_;
};

// Reads with a sticky error: the first fault is kept and every later read returns a default, so a
// decoder can read a whole body and look at the error once.
class Reader {
public:
    // Looks at the caller's bytes without copying them, so they must outlive the Reader.
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t left() const { return in_.size() - pos_; }
    // The position counts from the start of this Reader's own span: within a message it is the
    // offset in the body, not in the packet.
    void fault(std::string what) {
        if (error_.empty()) error_ = std::move(what) + " at byte " + std::to_string(pos_);
    }

    std::uint8_t u8() {
        if (!need(1)) return 0;
        return in_[pos_++];
    }
    std::uint16_t u16() {
        if (!need(2)) return 0;
        std::uint16_t v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::uint32_t u32() {
        if (!need(4)) return 0;
        std::uint32_t v = 0;
        // The cast comes before the shift, because a byte promoted to int and shifted by 24 could
        // run into the sign bit.
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[pos_ + static_cast<std::size_t>(i)]) << (8 * i);
        pos_ += 4;
        return v;
    }
    std::uint64_t u64() {
        if (!need(8)) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in_[pos_ + static_cast<std::size_t>(i)]) << (8 * i);
        pos_ += 8;
        return v;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32() {
        // A failed u32() gives 0, which is finite, so the first fault is not followed by a second
        // one here.
        float v = std::bit_cast<float>(u32());
        if (!std::isfinite(v)) {
            fault("non-finite float");
            return 0;
        }
        return v;
    }
    bool boolean() {
        std::uint8_t b = u8();
        // Only 0 and 1 are accepted, so each value has a single encoding. Anything else faults and
        // reads as false.
        if (b > 1) fault("bad boolean");
        return b == 1;
    }
    std::string text(std::size_t maxBytes, const char* what) {
        std::size_t n = u16();
        // The limit is tested before the bytes left, so the error names the real cause. With a
        // limit of 32, a length of 40 is too long, while a length of 20 with 10 bytes left is
        // truncated.
        if (n > maxBytes) {
            fault(std::string(what) + " longer than " + std::to_string(maxBytes) + " bytes");
            return {};
        }
        // A length of 0 passes and gives an empty text. After an earlier fault this fails and
        // gives an empty text as well.
        if (!need(n)) return {};
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    std::vector<std::uint8_t> bytes(std::size_t maxBytes, const char* what) {
        std::size_t n = u16();
        if (n > maxBytes) {
            fault(std::string(what) + " longer than " + std::to_string(maxBytes) + " bytes");
            return {};
        }
        if (!need(n)) return {};
        std::vector<std::uint8_t> b(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                    in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return b;
    }
    // Exactly n bytes, no length before them.
    std::vector<std::uint8_t> raw(std::size_t n) {
        if (!need(n)) return {};
        std::vector<std::uint8_t> b(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                    in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return b;
    }
    // A count of elements, each at least `minElementBytes` long, so that a huge count in a short
    // packet is refused before anything is allocated.
    std::size_t count(std::size_t max, std::size_t minElementBytes, const char* what) {
        std::size_t n = u16();
        if (n > max) {
            fault(std::string("too many ") + what);
            return 0;
        }
        // The count has 16 bits and the element sizes used here are small, so the product cannot
        // overflow. For 100 integers of 4 bytes, 400 bytes must be left; with 399 the count is
        // refused.
        if (n * minElementBytes > left()) {
            fault(std::string("truncated ") + what);
            return 0;
        }
        return n;
    }
    Vec3 vec3() {
        Vec3 v;
        v.x = f32();
        v.y = f32();
        v.z = f32();
        return v;
    }
    Quat quat() {
        Quat q;
        q.x = f32();
        q.y = f32();
        q.z = f32();
        q.w = f32();
        return q;
    }

    // An unknown tag gives a default Value and a fault, which ends the loops of the callers at
    // their next test of failed().
    Value value() {
        std::uint8_t tag = u8();
        switch (tag) {
            case static_cast<std::uint8_t>(ValueType::Int): return Value(i32());
            case static_cast<std::uint8_t>(ValueType::Float): return Value(f32());
            case static_cast<std::uint8_t>(ValueType::Bool): return Value(boolean());
            case static_cast<std::uint8_t>(ValueType::Text): return Value(text(lim::kMaxTextBytes, "text value"));
            case static_cast<std::uint8_t>(ValueType::Vector): return Value(vec3());
            case static_cast<std::uint8_t>(ValueType::Quaternion): return Value(quat());
            case static_cast<std::uint8_t>(ValueType::IntArray): {
                std::size_t n = count(lim::kMaxArrayLength, 4, "array elements");
                std::vector<std::int32_t> a;
                a.reserve(n);
                // Testing failed() ends the loop at the first fault instead of filling the rest of
                // the array with defaults.
                for (std::size_t i = 0; i < n && !failed(); ++i) a.push_back(i32());
                return Value(std::move(a));
            }
            case static_cast<std::uint8_t>(ValueType::TextArray): {
                // An empty text still takes the 2 bytes of its length.
                std::size_t n = count(lim::kMaxArrayLength, 2, "array elements");
                std::vector<std::string> a;
                a.reserve(n);
                for (std::size_t i = 0; i < n && !failed(); ++i) a.push_back(text(lim::kMaxTextBytes, "text value"));
                return Value(std::move(a));
            }
            default: fault("unknown value type " + std::to_string(tag)); return Value();
        }
    }
    Values values() {
        // The tag byte alone sets the lower bound for an argument.
        std::size_t n = count(lim::kMaxCallArgs, 1, "arguments");
        Values vs;
        vs.reserve(n);
        for (std::size_t i = 0; i < n && !failed(); ++i) vs.push_back(value());
        return vs;
    }
    PlayerProperties properties() {
        // 3 bytes are the least for a property: 2 for the length of the key and 1 for the tag of
        // the value.
        std::size_t n = count(lim::kMaxProperties, 3, "properties");
        PlayerProperties props;
        for (std::size_t i = 0; i < n && !failed(); ++i) {
            std::string key = text(lim::kMaxPropertyKeyBytes, "property key");
            // A key is also empty when its read failed, but then the earlier fault is the one
            // kept.
            if (key.empty()) fault("empty property key");
            Value v = value();
            // emplace() leaves a key that is already there alone and says so. A repeated key thus
            // fails the message instead of one value silently winning.
            if (!props.emplace(std::move(key), std::move(v)).second) fault("repeated property key");
        }
        return props;
    }
    Instantiation instantiation() {
        Instantiation o;
        o.view = i32();
        o.owner = i32();
        o.templateName = text(lim::kMaxTemplateNameBytes, "template name");
        o.position = vec3();
        o.rotation = quat();
        return o;
    }
    RoomPlayer player() {
        RoomPlayer p;
        p.actor = i32();
        p.networkName = text(lim::kMaxNetworkNameBytes, "network name");
        p.properties = properties();
        return p;
    }
    std::vector<StreamRecord> records() {
        // 6 bytes are a view id and the length of an empty record.
        std::size_t n = count(lim::kMaxRecordsPerMessage, 6, "state records");
        std::vector<StreamRecord> rs;
        rs.reserve(n);
        for (std::size_t i = 0; i < n && !failed(); ++i) {
            StreamRecord r;
            r.view = i32();
            r.bytes = bytes(lim::kMaxStreamRecordBytes, "state record");
            rs.push_back(std::move(r));
        }
        return rs;
    }
    CallTarget target() {
        CallTarget t;
        std::uint8_t kind = u8();
        // Tested before the cast. A kind added after ViewOwner must raise this bound, or receivers
        // refuse it.
        if (kind > static_cast<std::uint8_t>(CallTarget::Kind::ViewOwner)) fault("unknown call target");
        t.kind = static_cast<CallTarget::Kind>(kind);
        // Read whatever the kind is, as write() puts it there for each one.
        t.id = i32();
        return t;
    }

private:
    // Every read passes through here. Once a fault is set it returns false, so pos_ stands still
    // and later reads give zero or empty values.
    bool need(std::size_t n) {
        if (failed()) return false;
        // Compares with what is left instead of adding n to pos_, so a large n cannot overflow.
        // pos_ never gets past the end, which keeps left() from wrapping round.
        if (left() < n) {
            fault("truncated");
            return false;
        }
        return true;
    }

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    // Also serves as the flag: empty means no fault so far.
    std::string error_;
};

// --- bodies -------------------------------------------------------------------------------------

void write(Writer& w, const Hello& m) {
    w.text(m.versionText);
    w.text(m.networkName);
    w.boolean(m.autoJoinLobby);
    w.bytes(m.sessionProof);
}
// A message without fields has an empty body; its kind byte says all there is to say.
void write(Writer&, const JoinLobby&) {}
void write(Writer& w, const CreateRoom& m) {
    w.text(m.room);
    // One byte on the wire. The clamp turns -1 into 0 and 300 into 255, where a bare cast would
    // make 300 a 44.
    w.u8(static_cast<std::uint8_t>(std::clamp(m.options.maxPlayers, 0, 255)));
    w.boolean(m.options.open);
    w.boolean(m.options.visible);
    w.text(m.networkName);
    w.properties(m.properties);
}
void write(Writer& w, const JoinRoom& m) {
    w.text(m.room);
    w.text(m.networkName);
    w.properties(m.properties);
}
void write(Writer& w, const JoinRandomRoom& m) {
    w.text(m.networkName);
    w.properties(m.properties);
}
void write(Writer&, const LeaveRoom&) {}
void write(Writer& w, const SetProperties& m) {
    w.i32(m.actor);
    w.properties(m.properties);
}
void write(Writer& w, const Instantiate& m) { w.instantiation(m.object); }
void write(Writer& w, const Destroy& m) { w.i32(m.view); }
void write(Writer& w, const Call& m) {
    w.u8(static_cast<std::uint8_t>(m.target.kind));
    w.i32(m.target.id);
    w.i32(m.view);
    w.text(m.name);
    w.values(m.args);
}
void write(Writer& w, const Stream& m) { w.records(m.records); }
void write(Writer& w, const Ping& m) { w.u64(m.stamp); }
void write(Writer&, const Bye&) {}

void write(Writer& w, const Welcome& m) { w.bytes(m.sessionProof); }
void write(Writer& w, const Refused& m) { w.text(m.reason); }
void write(Writer&, const LobbyJoined&) {}
// Shared by RoomList and RoomListChanges, so readRooms() can serve both as well.
void writeRooms(Writer& w, const std::vector<RoomInfo>& rooms) {
    w.count(rooms.size());
    for (auto& r : rooms) {
        w.text(r.name);
        w.u8(static_cast<std::uint8_t>(std::clamp(r.players, 0, 255)));
        w.u8(static_cast<std::uint8_t>(std::clamp(r.maxPlayers, 0, 255)));
        // Bit 0 is open and bit 1 is visible: an open but hidden room gives 1, an open and visible
        // one gives 3.
        w.u8(static_cast<std::uint8_t>((r.open ? 1 : 0) | (r.visible ? 2 : 0)));
    }
}
void write(Writer& w, const RoomList& m) { writeRooms(w, m.rooms); }
void write(Writer& w, const RoomListChanges& m) {
    w.count(m.removed.size());
    for (auto& name : m.removed) w.text(name);
    writeRooms(w, m.rooms);
}
// count:u16 size:u8 { view:i32 bytes[size] } * count. The sender keeps every record of a batch the
// same size, between 1 and 255 bytes.
void write(Writer& w, const StreamBatch& m) {
    w.count(m.records.size());
    // The size is written once, from the first record. Three records of 12 bytes take 3 + 3 * 16 =
    // 51 bytes, where StreamDelivered with a length for each record takes 2 + 3 * 18 = 56.
    w.u8(m.records.empty() ? 0 : static_cast<std::uint8_t>(m.records.front().bytes.size()));
    for (auto& r : m.records) {
        w.i32(r.view);
        w.raw(r.bytes);
    }
}
void write(Writer& w, const RoomJoined& m) {
    w.text(m.room);
    w.i32(m.actor);
    w.i32(m.master);
    w.count(m.players.size());
    for (auto& p : m.players) w.player(p);
    w.count(m.views.size());
    for (auto& v : m.views) {
        w.instantiation(v.object);
        // May be empty for an object without state; RoomClientCore::received() then queues no
        // state for it.
        w.bytes(v.record);
    }
}
void write(Writer& w, const OperationFailed& m) {
    w.u8(static_cast<std::uint8_t>(m.operation));
    w.text(m.reason);
}
void write(Writer&, const RoomLeft&) {}
void write(Writer& w, const PlayerEntered& m) { w.player(m.player); }
void write(Writer& w, const PlayerLeft& m) { w.i32(m.actor); }
void write(Writer& w, const MasterSwitched& m) { w.i32(m.actor); }
void write(Writer& w, const PropertiesChanged& m) {
    w.i32(m.actor);
    w.properties(m.properties);
}
void write(Writer& w, const Instantiated& m) { w.instantiation(m.object); }
void write(Writer& w, const Destroyed& m) { w.i32(m.view); }
void write(Writer& w, const CallDelivered& m) {
    w.i32(m.call.sender);
    w.i32(m.call.view);
    w.text(m.call.name);
    w.values(m.call.args);
}
void write(Writer& w, const StreamDelivered& m) { w.records(m.records); }
void write(Writer& w, const Pong& m) { w.u64(m.stamp); }
void write(Writer& w, const Closed& m) { w.text(m.reason); }
void write(Writer& w, const Redirect& m) {
    w.u8(static_cast<std::uint8_t>(m.operation));
    w.text(m.address);
}

void read(Reader& r, Hello& m) {
    m.versionText = r.text(lim::kMaxVersionBytes, "version text");
    m.networkName = r.text(lim::kMaxNetworkNameBytes, "network name");
    m.autoJoinLobby = r.boolean();
    // The limit is an upper bound only: a shorter proof passes, and so does the empty one of a
    // client that has not been welcomed before.
    m.sessionProof = r.bytes(lim::kSessionProofBytes, "session proof");
}
void read(Reader&, JoinLobby&) {}
void read(Reader& r, CreateRoom& m) {
    m.room = r.text(lim::kMaxRoomNameBytes, "room name");
    m.options.maxPlayers = r.u8();
    m.options.open = r.boolean();
    m.options.visible = r.boolean();
    m.networkName = r.text(lim::kMaxNetworkNameBytes, "network name");
    m.properties = r.properties();
}
void read(Reader& r, JoinRoom& m) {
    m.room = r.text(lim::kMaxRoomNameBytes, "room name");
    m.networkName = r.text(lim::kMaxNetworkNameBytes, "network name");
    m.properties = r.properties();
}
void read(Reader& r, JoinRandomRoom& m) {
    m.networkName = r.text(lim::kMaxNetworkNameBytes, "network name");
    m.properties = r.properties();
}
void read(Reader&, LeaveRoom&) {}
void read(Reader& r, SetProperties& m) {
    m.actor = r.i32();
    m.properties = r.properties();
}
void read(Reader& r, Instantiate& m) { m.object = r.instantiation(); }
void read(Reader& r, Destroy& m) { m.view = r.i32(); }
void read(Reader& r, Call& m) {
    m.target = r.target();
    m.view = r.i32();
    m.name = r.text(lim::kMaxCallNameBytes, "call name");
    m.args = r.values();
}
void read(Reader& r, Stream& m) { m.records = r.records(); }
void read(Reader& r, Ping& m) { m.stamp = r.u64(); }
void read(Reader&, Bye&) {}

void read(Reader& r, Welcome& m) { m.sessionProof = r.bytes(lim::kSessionProofBytes, "session proof"); }
void read(Reader& r, Refused& m) { m.reason = r.text(lim::kMaxReasonBytes, "reason"); }
void read(Reader&, LobbyJoined&) {}
std::vector<RoomInfo> readRooms(Reader& r) {
    std::vector<RoomInfo> rooms;
    // 5 bytes are the least for a room: 2 for the length of the name, then players, limit and
    // flags.
    std::size_t n = r.count(lim::kMaxRoomsListed, 5, "rooms");
    rooms.reserve(n);
    for (std::size_t i = 0; i < n && !r.failed(); ++i) {
        RoomInfo info;
        info.name = r.text(lim::kMaxRoomNameBytes, "room name");
        info.players = r.u8();
        info.maxPlayers = r.u8();
        std::uint8_t flags = r.u8();
        // Bits without a meaning are refused and not ignored.
        if (flags > 3) r.fault("bad room flags");
        info.open = (flags & 1) != 0;
        info.visible = (flags & 2) != 0;
        rooms.push_back(std::move(info));
    }
    return rooms;
}
void read(Reader& r, RoomList& m) { m.rooms = readRooms(r); }
void read(Reader& r, RoomListChanges& m) {
    // 2 bytes are the length of an empty name.
    std::size_t n = r.count(lim::kMaxRoomsListed, 2, "removed rooms");
    for (std::size_t i = 0; i < n && !r.failed(); ++i) m.removed.push_back(r.text(lim::kMaxRoomNameBytes, "room name"));
    // A second counted list follows the first. If the first one faulted, readRooms() gets a count
    // of 0 and returns an empty list.
    m.rooms = readRooms(r);
}
void read(Reader& r, StreamBatch& m) {
    // A first, loose test, made before the record size is known: 4 bytes of view id and at least 1
    // of state.
    std::size_t n = r.count(lim::kMaxRecordsPerBatch, 5, "batched records");
    std::size_t size = r.u8();
    // Both must be zero or neither: an empty batch carries size 0, and a batch with records may
    // not have empty ones.
    if ((n == 0) != (size == 0)) r.fault("bad batched record size");
    // With the size known, the whole batch is tested at once: 10 records of 12 bytes need 160
    // bytes.
    if (n * (4 + size) > r.left()) r.fault("batched records past the end");
    // n still holds the count that was read even if a test above faulted, so nothing is reserved
    // for it then.
    m.records.reserve(r.failed() ? 0 : n);
    for (std::size_t i = 0; i < n && !r.failed(); ++i) {
        StreamRecord rec;
        rec.view = r.i32();
        rec.bytes = r.raw(size);
        m.records.push_back(std::move(rec));
    }
}
void read(Reader& r, RoomJoined& m) {
    m.room = r.text(lim::kMaxRoomNameBytes, "room name");
    m.actor = r.i32();
    m.master = r.i32();
    // 8 bytes are the least for a player: the actor, the length of an empty name and a property
    // count of 0.
    std::size_t players = r.count(kMaxPlayersPerRoom, 8, "players");
    for (std::size_t i = 0; i < players && !r.failed(); ++i) m.players.push_back(r.player());
    // 40 bytes are the least for a view: 38 for an object with an empty template name and 2 for
    // the length of an empty record.
    std::size_t views = r.count(kMaxPlayersPerRoom * lim::kMaxViewsPerActor, 40, "views");
    for (std::size_t i = 0; i < views && !r.failed(); ++i) {
        ViewSnapshot v;
        v.object = r.instantiation();
        v.record = r.bytes(lim::kMaxStreamRecordBytes, "state record");
        m.views.push_back(std::move(v));
    }
}
void read(Reader& r, OperationFailed& m) {
    std::uint8_t op = r.u8();
    // An operation added after JoinRandom must raise this bound. On a fault decodePacket() drops
    // the message, so the value cast below is not used.
    if (op > static_cast<std::uint8_t>(Operation::JoinRandom)) r.fault("unknown operation");
    m.operation = static_cast<Operation>(op);
    m.reason = r.text(lim::kMaxReasonBytes, "reason");
}
void read(Reader&, RoomLeft&) {}
void read(Reader& r, PlayerEntered& m) { m.player = r.player(); }
void read(Reader& r, PlayerLeft& m) { m.actor = r.i32(); }
void read(Reader& r, MasterSwitched& m) { m.actor = r.i32(); }
void read(Reader& r, PropertiesChanged& m) {
    m.actor = r.i32();
    m.properties = r.properties();
}
void read(Reader& r, Instantiated& m) { m.object = r.instantiation(); }
void read(Reader& r, Destroyed& m) { m.view = r.i32(); }
void read(Reader& r, CallDelivered& m) {
    m.call.sender = r.i32();
    m.call.view = r.i32();
    m.call.name = r.text(lim::kMaxCallNameBytes, "call name");
    m.call.args = r.values();
}
void read(Reader& r, StreamDelivered& m) { m.records = r.records(); }
void read(Reader& r, Pong& m) { m.stamp = r.u64(); }
void read(Reader& r, Closed& m) { m.reason = r.text(lim::kMaxReasonBytes, "reason"); }
void read(Reader& r, Redirect& m) {
    std::uint8_t op = r.u8();
    // The same range as in OperationFailed, to which the client hands this operation on when it
    // gives up on the redirects.
    if (op > static_cast<std::uint8_t>(Operation::JoinRandom)) r.fault("unknown operation");
    m.operation = static_cast<Operation>(op);
    m.address = r.text(lim::kMaxAddressBytes, "address");
}

// --- packets ------------------------------------------------------------------------------------

template <typename Variant>
std::vector<std::uint8_t> encodeOne(const Variant& message) {
    std::vector<std::uint8_t> out;
    Writer w(out);
    // The kind is the position in the variant, which emplaceKind() turns back into the type.
    w.u8(static_cast<std::uint8_t>(message.index()));
    w.u32(0);  // length, patched below
    std::visit([&](const auto& m) { write(w, m); }, message);
    // The length counts the body alone, without the kind byte and the 4 bytes of the length
    // itself. A Ping has a body of 8 bytes, so it takes 13 in all and carries the length 8.
    std::uint32_t length = static_cast<std::uint32_t>(out.size() - 5);
    for (int i = 0; i < 4; ++i) out[1 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    return out;
}

// PacketPacker::start() passes a count of 0 and seal() writes the real one over bytes 4 and 5, so
// a change of this layout must be made there too.
void writeHeader(std::vector<std::uint8_t>& out, Direction direction, std::size_t count) {
    Writer w(out);
    w.u8('F');
    w.u8('W');
    w.u8(kProtocolVersion);
    w.u8(static_cast<std::uint8_t>(direction));
    w.u16(static_cast<std::uint16_t>(count));
}

// Finds the type for a kind known only at run time. emplace() needs its index at compile time, so
// each step of the recursion tries one index and passes on to the next; past the last type the
// result is false.
template <typename Variant, std::size_t I = 0>
bool emplaceKind(Variant& v, std::size_t kind) {
    if constexpr (I < std::variant_size_v<Variant>) {
        if (kind == I) {
            v.template emplace<I>();
            return true;
        }
        return emplaceKind<Variant, I + 1>(v, kind);
    } else {
        return false;
    }
}

// Takes a packet whole or not at all: the first bad message fails it, and the caller gets none of
// those before it. The header is settled first, then each message is cut out by its length and
// read on its own.
template <typename Variant>
Result<std::vector<Variant>> decodePacket(std::span<const std::uint8_t> bytes, Direction expected) {
    if (bytes.size() > lim::kMaxPacketBytes) return fail("packet longer than " + std::to_string(lim::kMaxPacketBytes) + " bytes");
    Reader r(bytes);
    std::uint8_t m1 = r.u8(), m2 = r.u8();
    std::uint8_t version = r.u8();
    std::uint8_t direction = r.u8();
    std::size_t count = r.u16();
    // A short header leaves zeros in the fields, so this has to come before they are compared.
    if (r.failed()) return fail("packet header: " + r.error());
    if (m1 != 'F' || m2 != 'W') return fail("not a room service packet");
    if (version != kProtocolVersion)
        return fail("protocol version " + std::to_string(version) + ", expected " + std::to_string(kProtocolVersion));
    // The kinds of both directions count from 0, so a packet going the other way could otherwise
    // be read as messages of the wrong types.
    if (direction != static_cast<std::uint8_t>(expected)) return fail("packet sent the wrong way");
    if (count == 0) return fail("empty packet");
    // Each message takes at least 5 bytes, so a count of 100 needs 500. Tested before reserve(),
    // which would otherwise trust the number.
    if (count > lim::kMaxMessagesPerPacket || count * 5 > r.left()) return fail("bad message count " + std::to_string(count));

    std::vector<Variant> messages;
    messages.reserve(count);
    std::size_t offset = kPacketHeaderBytes;
    for (std::size_t i = 0; i < count; ++i) {
        // Starts at this message, so after the header is read left() is exactly what the body may
        // take.
        Reader head(bytes.subspan(offset));
        std::size_t kind = head.u8();
        std::size_t length = head.u32();
        if (head.failed()) return fail("message " + std::to_string(i) + ": truncated header");
        if (length > head.left()) return fail("message " + std::to_string(i) + ": length past the end of the packet");
        Variant message;
        if (!emplaceKind(message, kind)) return fail("message " + std::to_string(i) + ": unknown kind " + std::to_string(kind));
        // Sees the bytes of this body only: a read that goes too far faults instead of running
        // into the next message.
        Reader body(bytes.subspan(offset + 5, length));
        std::visit([&](auto& m) { read(body, m); }, message);
        if (body.failed()) return fail(std::string("message ") + std::to_string(i) + " (" + messageName(message) + "): " + body.error());
        // Bytes left over mean that the two sides disagree about the fields, even though every
        // read succeeded.
        if (body.left() != 0) return fail(std::string("message ") + std::to_string(i) + " (" + messageName(message) + "): " + std::to_string(body.left()) + " bytes left over");
        messages.push_back(std::move(message));
        offset += 5 + length;
    }
    // The count and the lengths together must end exactly at the end of the packet.
    if (offset != bytes.size()) return fail(std::to_string(bytes.size() - offset) + " bytes after the last message");
    return messages;
}

// Puts all messages into one packet without splitting. Keeping to the limits that decodePacket()
// tests is up to the caller, and an empty span gives a packet that it refuses as empty.
template <typename Variant>
std::vector<std::uint8_t> encodeAll(std::span<const Variant> messages, Direction direction) {
    std::vector<std::uint8_t> out;
    writeHeader(out, direction, messages.size());
    for (auto& m : messages) {
        auto one = encodeOne(m);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

}  // namespace

// One message without a packet header, in the form PacketPacker::add() takes.
std::vector<std::uint8_t> encodeMessage(const ClientMessage& message) { return encodeOne(message); }
std::vector<std::uint8_t> encodeMessage(const ServerMessage& message) { return encodeOne(message); }

// The type of the messages decides the direction byte, so the two cannot disagree.
std::vector<std::uint8_t> encodePacket(std::span<const ClientMessage> messages) {
    return encodeAll(messages, Direction::ToServer);
}
std::vector<std::uint8_t> encodePacket(std::span<const ServerMessage> messages) {
    return encodeAll(messages, Direction::ToClient);
}

Result<std::vector<ClientMessage>> decodeClientPacket(std::span<const std::uint8_t> bytes) {
    return decodePacket<ClientMessage>(bytes, Direction::ToServer);
}
Result<std::vector<ServerMessage>> decodeServerPacket(std::span<const std::uint8_t> bytes) {
    return decodePacket<ServerMessage>(bytes, Direction::ToClient);
}

// --- packer -------------------------------------------------------------------------------------

PacketPacker::PacketPacker(Direction direction, std::size_t targetBytes)
    : direction_(direction), target_(targetBytes) {}

// The header goes in with a count of 0, as the number of messages is known only at seal().
void PacketPacker::start() {
    current_.clear();
    writeHeader(current_, direction_, 0);
    count_ = 0;
}

// Writes the count into bytes 4 and 5, behind F, W, version and direction: 300 messages give 44
// and 1. Without messages it does nothing, so no empty packet is made.
void PacketPacker::seal() {
    if (count_ == 0) return;
    current_[4] = static_cast<std::uint8_t>(count_);
    current_[5] = static_cast<std::uint8_t>(count_ >> 8);
    packets_.push_back(std::move(current_));
    // A moved-from vector has no promised content, so it is emptied explicitly.
    current_.clear();
    count_ = 0;
}

// Appends the message to the open packet, or seals that one first when the message would pass the
// target or the count is at its limit. With a target of 1200 and 1150 bytes in use, a message of
// 60 starts a new packet of 66. The test of count_ lets a message longer than the target travel in
// a packet of its own.
void PacketPacker::add(std::span<const std::uint8_t> encodedMessage) {
    if (count_ > 0 && (current_.size() + encodedMessage.size() > target_ ||
                       count_ >= room_limits::kMaxMessagesPerPacket))
        seal();
    if (count_ == 0) start();
    current_.insert(current_.end(), encodedMessage.begin(), encodedMessage.end());
    ++count_;
    ++total_;
}

// Seals the open packet first, so nothing is held back, then hands over all packets in order and
// leaves the packer ready for use.
std::vector<std::vector<std::uint8_t>> PacketPacker::take() {
    seal();
    total_ = 0;
    return std::exchange(packets_, {});
}

// --- stream batches -----------------------------------------------------------------------------

namespace {
// kind u8, length u32, count u16, record size u8
constexpr std::size_t kBatchHeaderBytes = 8;
// The message's place among the server's messages, found from the types alone: building a variant in a
// constant expression is more than every compiler allows.
template <typename T, typename... Ts>
constexpr std::size_t alternativeIndex(const std::variant<Ts...>*) {
    // The pointer argument is there only so that Ts can be deduced; it is not followed, which is
    // why the caller can pass null.
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    std::size_t index = 0;
    while (index < sizeof...(Ts) && !same[index]) ++index;
    // Equals the number of types when T is not among them.
    return index;
}
constexpr std::uint8_t kStreamBatchKind =
    static_cast<std::uint8_t>(alternativeIndex<StreamBatch>(static_cast<const ServerMessage*>(nullptr)));
// Catches a StreamBatch that is missing from ServerMessage, where the search runs past the last
// type.
static_assert(kStreamBatchKind < std::variant_size_v<ServerMessage>);
}  // namespace

StreamBatcher::StreamBatcher(std::size_t maxMessageBytes) : maxMessageBytes_(maxMessageBytes) {}

// To be asked before add(), which does not test this itself. The record size has one byte in the
// message, and read() refuses a batch whose records are empty.
bool StreamBatcher::fits(std::span<const std::uint8_t> record) {
    return !record.empty() && record.size() <= lim::kMaxBatchedRecordBytes;
}

void StreamBatcher::add(ViewId view, std::span<const std::uint8_t> record, std::int64_t nowMicros) {
    // A batch holds records of one size, so another size closes it, as do the two limits. With a
    // maximum of 1200 bytes, records of 12 take 16 each: 74 of them make 1192, and the next would
    // make 1208.
    if (count_ > 0 && (record.size() != size_ || count_ >= lim::kMaxRecordsPerBatch ||
                       current_.size() + 4 + record.size() > maxMessageBytes_))
        seal();
    // Asked before this record goes in, so since_ keeps the time of the record that found the
    // batcher empty.
    if (empty()) since_ = nowMicros;
    if (count_ == 0) {
        // Sets the header space aside. The kind and the record size are known now; length and
        // count, in bytes 1 to 6, are left to seal().
        current_.assign(kBatchHeaderBytes, 0);
        current_[0] = kStreamBatchKind;
        current_[7] = static_cast<std::uint8_t>(record.size());
        size_ = record.size();
    }
    Writer w(current_);
    w.i32(view);
    current_.insert(current_.end(), record.begin(), record.end());
    ++count_;
    ++records_;
}

// Completes the message in place, giving the bytes that encodeOne() would give for the same batch.
// Three records of 12 bytes make a message of 56 bytes, and the length is 51 without the kind and
// length fields.
void StreamBatcher::seal() {
    if (count_ == 0) return;
    const std::uint32_t length = static_cast<std::uint32_t>(current_.size() - 5);
    for (int i = 0; i < 4; ++i) current_[1 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    // The count follows the length field, low byte first, as StreamBatch is read.
    current_[5] = static_cast<std::uint8_t>(count_);
    current_[6] = static_cast<std::uint8_t>(count_ >> 8);
    messages_.push_back(std::move(current_));
    current_.clear();
    count_ = 0;
}

// The messages come out encoded, ready for PacketPacker::add(). The batch still open is sealed
// first, so its records go along.
std::vector<std::vector<std::uint8_t>> StreamBatcher::take() {
    seal();
    records_ = 0;
    return std::exchange(messages_, {});
}

}  // namespace fw::platform::wire
