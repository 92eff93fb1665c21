// fernwild-relay-bots: bot players for the relay benchmark. Fills rooms of 12 on a server and has
// every bot stream one state record per view at the game's send rate; records carry their send time,
// and every record a bot receives adds its delay to a histogram.
//
//   --mode room   bots are NetRoomClients of fernwild-roomd (create/join by room name)
//   --mode raw    bots are bare ENet hosts of fernwild-relay-raw (a join packet, then records)
//
// A bot's client pings the server once a second from its first frame on, as a player's game does.
// Players come online at moments of their own, so their pings spread over the second; bots that
// all began their frames together would ping in the same few milliseconds of every second, and the
// burst of reliable Pings and Pongs would show as the server's latency. Each bot therefore starts
// its frames at a moment of its own within the second after every bot is connected, spread evenly
// by its index in the run.
//
// Prints "records N", "sent N" and the delay histogram ("us COUNT" lines, 10 us buckets) for the
// measured window. A room-service run also says on its error output how long its setup took:
// "setup S1 S2 S3 C J L" are the seconds until every bot was connected, every room created and
// every bot in its room, then the creates and joins asked again and the connections lost on the way.

#include <enet/enet.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/room/net_room_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using fw::platform::kStreamSendRate;

constexpr int kPlayersPerRoom = 12;
constexpr std::int64_t kPeriodMicros = 1'000'000 / kStreamSendRate;
// The client's ping period, over which bots spread their first frames.
constexpr std::int64_t kPingPeriodMicros = 1'000'000;
constexpr std::size_t kBucketMicros = 10;
constexpr std::size_t kBuckets = 100'000;  // up to 1 s
// A bot is serviced when its socket has something, and every bot this often whatever arrived, for
// ENet's timers and the bots' own retries. A pass over every bot of a process costs a few
// milliseconds of system calls: made often, it takes the cores the servers need and the bots fall
// behind their sockets.
constexpr std::int64_t kIdlePassMicros = 50'000;

std::int64_t micros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

struct Options {
    std::string mode = "room";
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    int rooms = 1;
    int firstRoom = 0;
    double warmup = 2;
    double seconds = 5;
    double settle = 0;
    bool waitForGo = false;
};

// With --wait-for-go, a bot process says "ready" once its bots are in their rooms and starts
// streaming on SIGUSR1, so that every process of a run measures the same stretch.
volatile std::sig_atomic_t go = 0;
void onGo(int) { go = 1; }
void sayReady() {
    std::fprintf(stderr, "ready\n");
    std::fflush(stderr);
}

struct Stats {
    std::vector<std::uint64_t> histogram = std::vector<std::uint64_t>(kBuckets + 1, 0);
    std::uint64_t records = 0;
    std::uint64_t sent = 0;
    std::int64_t measureFrom = 0;
    std::int64_t measureUntil = 0;

    void received(const std::uint8_t* bytes, std::size_t size) {
        std::int64_t now = micros();
        if (size < 8 || now < measureFrom || now >= measureUntil) return;
        std::int64_t stamp;
        std::memcpy(&stamp, bytes, 8);
        std::int64_t delay = std::max<std::int64_t>(0, now - stamp);
        histogram[std::min<std::size_t>(static_cast<std::size_t>(delay) / kBucketMicros, kBuckets)]++;
        ++records;
    }
};

// Tells the driver when the measured stretch runs, on the steady clock every process shares.
void announce(const Stats& stats) {
    std::fprintf(stderr, "window %lld %lld\n", static_cast<long long>(stats.measureFrom),
                 static_cast<long long>(stats.measureUntil));
    std::fflush(stderr);
}

// When, within the ping period, the bot with index `bot` in the run starts its frames: the fractional
// parts of bot x the golden ratio, which spread any run of consecutive indices (a bot process's
// bots) evenly over the period.
std::int64_t framePhase(int bot) {
    return static_cast<std::int64_t>(bot) * 618'034 % kPingPeriodMicros;
}

std::vector<std::uint8_t> record(int bot, std::uint32_t seq) {
    std::vector<std::uint8_t> r(16);
    std::int64_t now = micros();
    std::memcpy(r.data(), &now, 8);
    std::memcpy(r.data() + 8, &bot, 4);
    std::memcpy(r.data() + 12, &seq, 4);
    return r;
}

// The bots of a process with something to read, from one epoll set made when the measured stretch
// starts: a poll() over every socket of the process each round cost more than the bots' own work. A
// bot whose socket changes later (it connected again) is left to the passes over every bot.
class Arrivals {
public:
    explicit Arrivals(const std::vector<int>& sockets)
        : epoll_(epoll_create1(EPOLL_CLOEXEC)), ready_(sockets.size(), false), events_(std::max<std::size_t>(1, sockets.size())) {
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            if (sockets[i] < 0) continue;
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.u64 = i;
            epoll_ctl(epoll_, EPOLL_CTL_ADD, sockets[i], &e);
        }
    }
    ~Arrivals() { close(epoll_); }
    Arrivals(const Arrivals&) = delete;
    Arrivals& operator=(const Arrivals&) = delete;

    // Waits up to `ms` for something to arrive; ready(i) then says whether bot i has.
    void wait(int ms) {
        for (std::size_t i : last_) ready_[i] = false;
        last_.clear();
        int n = epoll_wait(epoll_, events_.data(), static_cast<int>(events_.size()), ms);
        for (int k = 0; k < n; ++k) {
            auto i = static_cast<std::size_t>(events_[static_cast<std::size_t>(k)].data.u64);
            ready_[i] = true;
            last_.push_back(i);
        }
    }
    bool ready(std::size_t i) const { return ready_[i]; }

private:
    int epoll_;
    std::vector<bool> ready_;
    std::vector<std::size_t> last_;
    std::vector<epoll_event> events_;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--mode") o.mode = v;
        else if (k == "--host") o.host = v;
        else if (k == "--port") o.port = static_cast<std::uint16_t>(std::stoi(v));
        else if (k == "--rooms") o.rooms = std::stoi(v);
        else if (k == "--first-room") o.firstRoom = std::stoi(v);
        else if (k == "--warmup") o.warmup = std::stod(v);
        else if (k == "--seconds") o.seconds = std::stod(v);
        else if (k == "--settle") o.settle = std::stod(v);
        else if (k == "--wait-for-go") o.waitForGo = v == "1";
        else return false;
    }
    return o.port != 0 && (o.mode == "room" || o.mode == "raw");
}

// --- through the room service -------------------------------------------------------------------

// What went wrong on the way into the rooms, counted over a process's bots.
struct SetupTrouble {
    int createsAgain = 0;
    int joinsAgain = 0;
    int connectionsLost = 0;
};

struct RoomBot {
    std::unique_ptr<fw::platform::NetRoomClient> client;
    std::vector<fw::platform::Connection> connections;
    std::string room;
    bool creator = false;
    std::int64_t retryJoinAt = -1;  // a join refused while the nodes of a cluster catch up
    std::int64_t retryCreateAt = -1;
    std::int64_t reconnectAt = -1;
    bool wantsRoom = false;  // asks for its room once connected
    std::string name;
    std::int64_t framesFrom = INT64_MAX;  // its first frame (sampleStream): its pings' moment
    fw::platform::ViewId view = fw::platform::kNoView;
    bool streaming = false;
    std::int64_t startAt = 0;  // its first sample: bots are spread over one send period
    std::uint32_t seq = 0;
};

bool runRoomBots(const Options& o, Stats& stats) {
    using namespace fw::platform;
    std::mt19937 random(static_cast<unsigned>(o.firstRoom + 1));
    std::vector<std::unique_ptr<RoomBot>> bots;
    SetupTrouble trouble;
    for (int r = 0; r < o.rooms; ++r) {
        for (int p = 0; p < kPlayersPerRoom; ++p) {
            auto bot = std::make_unique<RoomBot>();
            bot->client = std::make_unique<NetRoomClient>(NetClientOptions{o.host, o.port, 10000});
            // Bots know their room by name: none waits in the lobby, where every room made would be
            // news to thousands of listeners while the rooms fill.
            bot->client->setAutoJoinLobby(false);
            bot->room = "Bench " + std::to_string(o.firstRoom + r) + " DINO";
            bot->creator = p == 0;
            RoomBot* b = bot.get();
            b->connections.push_back(b->client->streamRecordReceived().connect(
                [&stats](ViewId, const std::vector<std::uint8_t>& bytes) { stats.received(bytes.data(), bytes.size()); }));
            // On a cluster a node may not yet have heard of a room just made on another: ask again.
            // A creator joins only a room it made on a try whose answer was lost; when that room
            // has closed since (its creator gone silent from it), the creator makes it again.
            b->connections.push_back(b->client->joinRoomFailed().connect([b, &trouble](const std::string&) {
                ++trouble.joinsAgain;
                if (b->creator) b->retryCreateAt = micros() + 200'000;
                else b->retryJoinAt = micros() + 200'000;
            }));
            b->connections.push_back(b->client->createRoomFailed().connect([b, &trouble](const std::string& why) {
                ++trouble.createsAgain;
                std::fprintf(stderr, "bots: %s not created (asking again): %s\n", b->room.c_str(), why.c_str());
                // Made on an earlier try whose answer was lost with the connection: join it.
                if (why.find("already exists") != std::string::npos) b->retryJoinAt = micros() + 200'000;
                else b->retryCreateAt = micros() + 500'000;
            }));
            // A bot that loses its connection (a redirect to a node that did not answer in time)
            // comes back as a player's game would: it connects again and asks for its room again.
            b->connections.push_back(b->client->disconnected().connect([b, &trouble](const std::string& why) {
                ++trouble.connectionsLost;
                std::fprintf(stderr, "bots: a bot of %s lost its connection (coming back): %s\n", b->room.c_str(), why.c_str());
                b->reconnectAt = micros() + 500'000;
                b->wantsRoom = true;
            }));
            b->connections.push_back(b->client->connectFailed().connect([b](const std::string&) {
                b->reconnectAt = micros() + 500'000;
            }));
            bots.push_back(std::move(bot));
        }
    }
    // Between operations a process sleeps until something arrives, as in the measured stretch: a
    // process spinning over hundreds of idle connections takes the cores the nodes need.
    std::vector<pollfd> setupFds(bots.size());
    std::int64_t nextFullPass = 0;
    auto pump = [&] {
        for (std::size_t i = 0; i < bots.size(); ++i) setupFds[i] = {bots[i]->client->socket(), POLLIN, 0};
        poll(setupFds.data(), setupFds.size(), 2);
        std::int64_t now = micros();
        bool full = now >= nextFullPass;
        if (full) nextFullPass = now + kIdlePassMicros;
        for (std::size_t i = 0; i < bots.size(); ++i) {
            RoomBot* b = bots[i].get();
            if (full || (setupFds[i].revents & POLLIN)) b->client->dispatch();
            bool asked = true;
            if (b->retryJoinAt >= 0 && now >= b->retryJoinAt) {
                b->retryJoinAt = -1;
                b->client->joinRoom(b->room);
            } else if (b->reconnectAt >= 0 && now >= b->reconnectAt) {
                b->reconnectAt = -1;
                b->client->connect("v1.0", b->name);
            } else if (b->wantsRoom && b->client->state() == ClientState::Connected) {
                b->wantsRoom = false;
                if (b->creator) b->client->createRoom(b->room, {});
                else b->client->joinRoom(b->room);
            } else if (b->retryCreateAt >= 0 && now >= b->retryCreateAt) {
                b->retryCreateAt = -1;
                b->client->createRoom(b->room, {});
            } else {
                asked = false;
            }
            if (asked) b->client->service(0);  // sends what was asked now
            if (now >= b->framesFrom) b->client->sampleStream(now);
        }
    };
    auto waitUntil = [&](auto done, double seconds) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            pump();
        }
        return true;
    };
    std::int64_t setupFrom = micros();
    std::vector<double> phases;  // seconds from the first connect to the end of each phase
    auto phaseDone = [&] { phases.push_back(static_cast<double>(micros() - setupFrom) / 1e6); };
    // Connections open a few at a time: a storm of handshakes only measures ENet's retries.
    for (std::size_t i = 0; i < bots.size(); ++i) {
        bots[i]->name = "bot" + std::to_string(o.firstRoom * kPlayersPerRoom + static_cast<int>(i));
        bots[i]->client->connect("v1.0", bots[i]->name);
        if (i % 20 == 19) waitUntil([] { return false; }, 0.01);
    }
    if (!waitUntil([&] { for (auto& b : bots) if (b->client->state() != ClientState::Connected) return false; return true; }, 60)) {
        std::fprintf(stderr, "bots: not every bot connected\n");
        return false;
    }
    phaseDone();
    for (std::size_t i = 0; i < bots.size(); ++i)
        bots[i]->framesFrom = micros() + framePhase(o.firstRoom * kPlayersPerRoom + static_cast<int>(i));
    // On a cluster, the nodes place rooms by the load they last read of each other: they read it
    // again before the rooms are made.
    if (o.settle > 0) waitUntil([] { return false; }, o.settle);
    for (auto& b : bots)
        if (b->creator) b->wantsRoom = true;
    if (!waitUntil([&] { for (auto& b : bots) if (b->creator && !b->client->inRoom()) return false; return true; }, 120)) {
        std::fprintf(stderr, "bots: rooms were not created\n");
        return false;
    }
    phaseDone();
    for (auto& b : bots)
        if (!b->creator) b->wantsRoom = true;
    if (!waitUntil([&] { for (auto& b : bots) if (!b->client->inRoom()) return false; return true; }, 120)) {
        std::fprintf(stderr, "bots: not every bot joined its room\n");
        return false;
    }
    phaseDone();
    // Every bot has begun its frames before any streams.
    std::int64_t lastFirstFrame = 0;
    for (auto& b : bots) lastFirstFrame = std::max(lastFirstFrame, b->framesFrom);
    waitUntil([&] { return micros() > lastFirstFrame; }, 2);
    std::fprintf(stderr, "setup %.2f %.2f %.2f %d %d %d\n", phases[0], phases[1], phases[2], trouble.createsAgain,
                 trouble.joinsAgain, trouble.connectionsLost);
    if (o.waitForGo) {
        sayReady();
        waitUntil([] { return go != 0; }, 600);
    }
    std::int64_t start = micros();
    std::uniform_int_distribution<std::int64_t> spread(0, kPeriodMicros - 1);
    for (auto& b : bots) {
        b->view = b->client->instantiate("TrexPrefab", Vec3{}, Quat::identity());  // an avatar, as players have
        b->startAt = start + spread(random);
    }
    stats.measureFrom = start + static_cast<std::int64_t>(o.warmup * 1e6);
    stats.measureUntil = stats.measureFrom + static_cast<std::int64_t>(o.seconds * 1e6);
    announce(stats);
    // Bots sleep until something arrives or a record is due, as a client between frames would, so
    // that bot processes do not crowd the server off the cores.
    std::vector<int> sockets;
    for (auto& b : bots) sockets.push_back(b->client->socket());
    Arrivals arrivals(sockets);
    std::int64_t nextFull = 0;
    while (micros() < stats.measureUntil) {
        arrivals.wait(1);
        std::int64_t now = micros();
        bool full = now >= nextFull;
        if (full) nextFull = now + kIdlePassMicros;
        for (std::size_t i = 0; i < bots.size(); ++i) {
            RoomBot* b = bots[i].get();
            if (full || arrivals.ready(i)) b->client->dispatch();
            if (!b->streaming && now >= b->startAt) {
                int id = static_cast<int>(i);
                b->client->setStreamSource(b->view, [b, id] { return record(id, b->seq++); });
                b->streaming = true;
            }
            if (now >= b->framesFrom) b->client->sampleStream(now);
        }
    }
    for (auto& b : bots) stats.sent += b->seq;
    return true;
}

// --- raw ENet -----------------------------------------------------------------------------------

struct RawBot {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool joined = false;
    int room = 0;
    int id = 0;
    std::int64_t nextAt = 0;
    std::uint32_t seq = 0;
};

bool runRawBots(const Options& o, Stats& stats) {
    if (enet_initialize() != 0) return false;
    ENetAddress address{};
    enet_address_set_host(&address, o.host.c_str());
    address.port = o.port;
    std::mt19937 random(static_cast<unsigned>(o.firstRoom + 1));
    std::vector<RawBot> bots(static_cast<std::size_t>(o.rooms * kPlayersPerRoom));
    for (std::size_t i = 0; i < bots.size(); ++i) {
        bots[i].host = enet_host_create(nullptr, 1, 2, 0, 0);
        bots[i].peer = enet_host_connect(bots[i].host, &address, 2, 0);
        bots[i].room = o.firstRoom + static_cast<int>(i) / kPlayersPerRoom;
        bots[i].id = static_cast<int>(i);
        if (!bots[i].host || !bots[i].peer) return false;
    }
    auto serviceAll = [&] {
        ENetEvent event;
        for (auto& b : bots) {
            while (enet_host_service(b.host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) {
                    b.connected = true;
                    ENetPacket* join = enet_packet_create(&b.room, 4, ENET_PACKET_FLAG_RELIABLE);
                    enet_peer_send(b.peer, 0, join);
                } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    if (event.channelID == 0 && event.packet->dataLength == 1)
                        b.joined = true;
                    else
                        stats.received(event.packet->data, event.packet->dataLength);
                    enet_packet_destroy(event.packet);
                }
            }
        }
    };
    auto deadline = Clock::now() + std::chrono::seconds(30);
    for (;;) {
        serviceAll();
        bool all = true;
        for (auto& b : bots) all = all && b.joined;
        if (all) break;
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "raw bots: not every bot joined its room\n");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (o.waitForGo) {
        sayReady();
        auto until = Clock::now() + std::chrono::seconds(600);
        while (!go && Clock::now() < until) {
            serviceAll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    std::int64_t start = micros();
    std::uniform_int_distribution<std::int64_t> spread(0, kPeriodMicros - 1);
    for (auto& b : bots) b.nextAt = start + spread(random);
    stats.measureFrom = start + static_cast<std::int64_t>(o.warmup * 1e6);
    stats.measureUntil = stats.measureFrom + static_cast<std::int64_t>(o.seconds * 1e6);
    announce(stats);
    std::vector<int> sockets;
    for (auto& b : bots) sockets.push_back(static_cast<int>(b.host->socket));
    Arrivals arrivals(sockets);
    std::int64_t nextFull = 0;
    while (micros() < stats.measureUntil) {
        arrivals.wait(1);
        std::int64_t now = micros();
        bool full = now >= nextFull;
        if (full) nextFull = now + kIdlePassMicros;
        ENetEvent event;
        for (std::size_t i = 0; i < bots.size(); ++i) {
            if (!full && !arrivals.ready(i)) continue;
            while (enet_host_service(bots[i].host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    stats.received(event.packet->data, event.packet->dataLength);
                    enet_packet_destroy(event.packet);
                }
            }
        }
        for (auto& b : bots) {
            if (now < b.nextAt) continue;
            b.nextAt += kPeriodMicros;
            if (b.nextAt <= now) b.nextAt = now + kPeriodMicros;
            auto r = record(b.id, b.seq++);
            enet_peer_send(b.peer, 1, enet_packet_create(r.data(), r.size(), 0));
            enet_host_flush(b.host);
        }
    }
    for (auto& b : bots) {
        stats.sent += b.seq;
        enet_peer_disconnect_now(b.peer, 0);
        enet_host_destroy(b.host);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: fernwild-relay-bots --mode room|raw --port PORT [--host H] [--rooms R] [--first-room K] "
                     "[--warmup S] [--seconds S] [--settle S] [--wait-for-go 1]\n");
        return 2;
    }
    signal(SIGUSR1, onGo);
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    Stats stats;
    bool ok = o.mode == "room" ? runRoomBots(o, stats) : runRawBots(o, stats);
    if (!ok) return 1;
    std::printf("records %llu\nsent %llu\n", static_cast<unsigned long long>(stats.records),
                static_cast<unsigned long long>(stats.sent));
    for (std::size_t i = 0; i < stats.histogram.size(); ++i)
        if (stats.histogram[i]) std::printf("us %zu %llu\n", i * kBucketMicros, static_cast<unsigned long long>(stats.histogram[i]));
    return 0;
}
