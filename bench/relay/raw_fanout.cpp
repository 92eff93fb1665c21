// fernwild-relay-raw: the least a relay can do, for comparison with fernwild-roomd. A peer's first
// packet (channel 0, 4 bytes) names its room; every later packet goes as it is to the other peers of
// that room.
// No codec, no checks, no rate limits.
//
//   fernwild-relay-raw [--port PORT]     prints "listening on 127.0.0.1:PORT"; stops on SIGTERM

#include <enet/enet.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

int main(int argc, char** argv) {
    std::uint16_t port = 0;
    if (argc == 3 && std::string(argv[1]) == "--port") port = static_cast<std::uint16_t>(std::stoi(argv[2]));
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    int signals = signalfd(-1, &stop, SFD_NONBLOCK);

    if (enet_initialize() != 0) return 1;
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    ENetHost* host = enet_host_create(&address, 4000, 2, 0, 0);
    if (!host) return 1;
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    std::fprintf(stderr, "listening on 127.0.0.1:%u\n", bound.port);

    std::unordered_map<int, std::vector<ENetPeer*>> rooms;
    std::unordered_map<ENetPeer*, int> roomOf;
    for (;;) {
        ENetEvent event;
        int wait = 5;
        while (enet_host_service(host, &event, static_cast<enet_uint32>(wait)) > 0) {
            wait = 0;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                auto it = roomOf.find(event.peer);
                if (event.channelID == 0 && event.packet->dataLength == 4 && it == roomOf.end()) {
                    // A join: the room number, answered with one byte once the peer is in.
                    int room = 0;
                    std::memcpy(&room, event.packet->data, 4);
                    roomOf[event.peer] = room;
                    rooms[room].push_back(event.peer);
                    std::uint8_t ok = 1;
                    enet_peer_send(event.peer, 0, enet_packet_create(&ok, 1, ENET_PACKET_FLAG_RELIABLE));
                    enet_packet_destroy(event.packet);
                } else if (it != roomOf.end()) {
                    ENetPacket* packet = event.packet;
                    for (ENetPeer* other : rooms[it->second])
                        if (other != event.peer) enet_peer_send(other, event.channelID, packet);
                    if (packet->referenceCount == 0) enet_packet_destroy(packet);
                } else {
                    enet_packet_destroy(event.packet);
                }
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                auto it = roomOf.find(event.peer);
                if (it != roomOf.end()) {
                    std::erase(rooms[it->second], event.peer);
                    roomOf.erase(it);
                }
            }
        }
        enet_host_flush(host);
        signalfd_siginfo info;
        if (read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) break;
    }
    enet_host_destroy(host);
    return 0;
}
