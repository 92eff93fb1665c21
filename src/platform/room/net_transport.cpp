#include "platform/room/net_transport.h"

#include <enet/enet.h>

namespace fw::platform::net {

Result<void> initialiseEnet() {
    // On the platforms the game runs on this only checks the library; it keeps no state to undo.
    if (enet_initialize() != 0) return fail("ENet could not be initialised");
    return {};
}

Result<std::uint32_t> resolveHost(const std::string& host) {
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) return fail("unknown host '" + host + "'");
    return address.host;
}

void tunePeer(ENetPeer* peer) {
    // ENet drops unreliable packets whenever a round trip takes longer than the last ones did. State
    // records are a few hundred bytes a second per player, so this would save no bandwidth and only
    // lose what players should see whenever the server is busy for a moment. The setting travels
    // to the other end too, so neither side throttles.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
    enet_peer_ping_interval(peer, kKeepaliveMillis);
}

bool peerBusy(const ENetPeer* peer) {
    auto* p = const_cast<ENetPeer*>(peer);
    return !enet_list_empty(&p->acknowledgements) || !enet_list_empty(&p->sentReliableCommands) ||
           !enet_list_empty(&p->outgoingCommands) || !enet_list_empty(&p->dispatchedCommands);
}

std::size_t Outbox::sendTo(ENetPeer* peer) {
    std::size_t messages = reliable_.messageCount() + stream_.messageCount();
    for (auto& bytes : reliable_.take()) {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (packet && enet_peer_send(peer, static_cast<enet_uint8>(wire::Channel::Reliable), packet) != 0)
            enet_packet_destroy(packet);
    }
    for (auto& bytes : stream_.take()) {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), 0);
        if (packet && enet_peer_send(peer, static_cast<enet_uint8>(wire::Channel::Stream), packet) != 0)
            enet_packet_destroy(packet);
    }
    return messages;
}

}  // namespace fw::platform::net
