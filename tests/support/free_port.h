#pragma once
// A loopback port for a server a test starts itself. The port is chosen at random below the range the
// system hands out when a program asks for any port, and checked free: between the check and the
// server's start, every client socket of the tests running beside it (and every server started on
// "any port") takes its port from that higher range, so it cannot take this one meanwhile.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <random>

namespace fw::testing {

// SOCK_DGRAM for a room server, SOCK_STREAM for a TCP server.
inline std::uint16_t freePort(int type) {
    constexpr int kFirst = 20000, kLast = 32767;
    std::random_device random;
    for (int attempt = 0; attempt < 256; ++attempt) {
        auto port = static_cast<std::uint16_t>(kFirst + random() % (kLast - kFirst + 1));
        int s = socket(AF_INET, type, 0);
        if (s < 0) break;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        const bool free = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(s);
        if (free) return port;
    }
    return 0;  // no free port found: the server's own start then says so
}

}  // namespace fw::testing
