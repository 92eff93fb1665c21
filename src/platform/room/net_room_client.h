#pragma once
// NetRoomClient: a device's client of fernwild-roomd over the network (ENet). It behaves as
// LocalRoomClient does; only the link differs. The socket is serviced without blocking at the start
// of each frame (dispatch) and what the frame sent goes out at its end (sampleStream); service() lets
// a runner pump it between frames.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/room/net_transport.h"
#include "platform/room/room_directory.h"
#include "platform/room/room_client_core.h"

namespace fw::platform {

struct NetClientOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    // How long ENet keeps trying to reach the server, or a silent server, before giving up.
    std::uint32_t timeoutMillis = 5000;
    // Further servers of the same service: the other nodes of a cluster. When the server a
    // connect() tries cannot be reached, the client tries the next in turn before it reports the
    // failure, and later connects start from the last one that answered, so a player whose own
    // node died plays on through another.
    std::vector<HostPort> otherServers{};
};

class NetRoomClient final : public RoomClientCore {
public:
    explicit NetRoomClient(NetClientOptions options);
    ~NetRoomClient() override;

    // Connects to the server of the options (or the one of `otherServers` that last answered);
    // redirects to other servers of a cluster last only until the next connect.
    void connect(const std::string& versionText, const std::string& networkName) override;
    void dispatch() override;
    void sampleStream(std::int64_t gameMicros) override;

    // Handles what arrived (it joins the delivery queue) and sends what is waiting. Returns the number
    // of network events handled.
    int service(int timeoutMillis = 0);
    // Whether something is still in flight on this client's connection.
    bool busy() const;
    // The connection drops as if the network failed: the server sees the player go, and the client
    // reports disconnected at its next dispatch.
    void dropConnection();

    // The socket to wait on for arrivals (-1 while there is no connection), for callers that sleep
    // between frames.
    int socket() const;

    std::uint64_t messagesReceived() const { return received_; }
    std::uint64_t messagesSent() const { return sent_; }

protected:
    bool openLink(std::string& failure) override;
    void sendToServer(const wire::ClientMessage& message) override;
    void closeLink() override;
    std::int64_t linkMicros() const override;
    bool relink(const std::string& address, std::string& failure) override;

private:
    void flush();
    void serviceClosing();
    // Opens a link to the server the client is aimed at.
    bool openTarget(std::string& failure);
    // Aims at the next configured server after a failed attempt; false when every server of this
    // connect() has been tried.
    bool aimAtNextServer();
    void aimAt(std::size_t server);

    NetClientOptions options_;
    std::string targetHost_;  // the server connected to: the options' one, or where a redirect led
    std::uint16_t targetPort_ = 0;
    std::size_t server_ = 0;   // the configured server connects start from: 0 the options' own, i otherServers[i - 1]
    std::size_t untried_ = 0;  // configured servers this connect may still try
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool linked_ = false;  // the connection stands
    net::Outbox outbox_{wire::Direction::ToServer};
    // Hosts of closed connections, kept until their goodbye has gone out (or a second has passed).
    struct Closing {
        ENetHost* host;
        ENetPeer* peer;
        std::chrono::steady_clock::time_point until;
    };
    std::vector<Closing> closing_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::uint64_t received_ = 0;
    std::uint64_t sent_ = 0;
};

}  // namespace fw::platform
