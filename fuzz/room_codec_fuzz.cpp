// libFuzzer target for the room service's wire codec and the server core behind it. Any input must
// either decode or be refused with an error; what decodes must encode back to the same messages; and
// the server core must take any decoded message from any connection without failing.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "net/avatar_state.h"
#include "platform/room/room_codec.h"
#include "platform/room/room_server_core.h"

namespace {

using namespace fw::platform;

class NullOutput : public RoomServerOutput {
public:
    void send(ConnectionId, const wire::ServerMessage& m) override {
        // What the server sends must itself decode.
        std::vector<wire::ServerMessage> one{m};
        if (!wire::decodeServerPacket(wire::encodePacket(std::span<const wire::ServerMessage>(one))).ok()) std::abort();
    }
    void close(ConnectionId) override {}
};

template <typename Message, typename Decode>
void roundTrip(const std::vector<Message>& messages, Decode decode) {
    auto again = decode(wire::encodePacket(std::span<const Message>(messages)));
    if (!again.ok() || *again != messages) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);

    auto server = wire::decodeServerPacket(bytes);
    if (server.ok()) roundTrip(*server, [](const auto& b) { return wire::decodeServerPacket(b); });

    auto client = wire::decodeClientPacket(bytes);
    if (client.ok()) {
        roundTrip(*client, [](const auto& b) { return wire::decodeClientPacket(b); });
        // Two players in a room, the second one sending whatever was decoded.
        NullOutput out;
        RoomServerCore core({}, out);
        ConnectionId a = *core.open(), b = *core.open();
        core.receive(a, wire::Hello{"v1.0", "a", true, {}}, 0);
        core.receive(a, wire::CreateRoom{"Fuzz DINO", {}, "a", {}}, 0);
        core.receive(a, wire::Instantiate{{1001, 0, "T", {}, {}}}, 0);
        core.receive(b, wire::Hello{"v1.0", "b", true, {}}, 0);
        core.receive(b, wire::JoinRoom{"Fuzz DINO", "b", {}}, 0);
        std::int64_t now = 0;
        for (auto& m : *client) core.receive(b, m, now += 1000);
        core.flush(now);
        core.closed(b, "fuzz");
    }

    (void)fw::game::decodeAvatarState(bytes);
    return 0;
}
