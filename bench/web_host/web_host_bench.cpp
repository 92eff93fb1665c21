// fernwild-web-bench: what the web host costs. Starts a fernwild-roomd, fills one room with 12
// players in the world (N of them hosted here as the web host hosts them, the rest in a second
// process of this program, so that they cost this one nothing), plays their frames on the web host's
// schedule (keys changing bring a device's frames forward, as there), has every player walk, then stand,
// and reports for each stretch the CPU this process spent per hosted device (as a share of one core)
// and the bytes sent to one page (the frame messages as the host writes them, with their WebSocket
// framing).
//
//   fernwild-web-bench [--devices N] [--players P] [--seconds S] [--warmup S] [--smoke]
//
// N hosted devices (default 12), P players in the room (default 12, at least N), S seconds of each
// stretch (default 10) after S of warm-up (default 3), once page 1 shows every other player. --smoke
// plays two hosted devices for a second and fails only when they do not meet in the world, page 1's
// animal does not walk, or its page is sent nothing.

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fernwild-web/hosted_player.h"
#include "fernwild-web/web_host.h"
#include "fernwild/local_device.h"
#include "fernwild/room_daemon.h"
#include "fernwild/screen_reading.h"
#include "gamekit/game_state.h"
#include "net/network_names.h"
#include "platform/engine/scene.h"
#include "profile/device_profile.h"
#include "profile/startup.h"

namespace {

using namespace fw;
using Clock = std::chrono::steady_clock;

constexpr const char* kRoomName = "Bench DINO";
constexpr const char* kWorldScene = "Main1";
constexpr double kJoinSeconds = 20;
// Each walker turns a quarter every this many seconds: a square walk that stays near the start.
constexpr double kLegSeconds = 2;

struct Options {
    int devices = 12;
    int players = 12;
    double seconds = 10;
    double warmup = 3;
    bool smoke = false;
};

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr, "fernwild-web-bench: %s\nusage: fernwild-web-bench [--devices N] [--players P] [--seconds S] [--warmup S] [--smoke]\n", why);
    std::exit(2);
}

Options readOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> double {
            if (i + 1 >= argc) usage(("no value after " + a).c_str());
            char* end = nullptr;
            const double v = std::strtod(argv[++i], &end);
            if (!end || *end) usage((a + " needs a number").c_str());
            return v;
        };
        if (a == "--devices") o.devices = static_cast<int>(value());
        else if (a == "--players") o.players = static_cast<int>(value());
        else if (a == "--seconds") o.seconds = value();
        else if (a == "--warmup") o.warmup = value();
        else if (a == "--smoke") o.smoke = true;
        else usage(("unknown option " + a).c_str());
    }
    if (o.smoke) {
        o.devices = o.players = 2;
        o.seconds = 1;
        o.warmup = 0.5;
    }
    if (o.devices < 1 || o.players > platform::kMaxPlayersPerRoom || o.players < o.devices)
        usage("need 1 <= devices <= players <= 12");
    if (o.seconds <= 0 || o.warmup < 0) usage("the seconds must be positive");
    return o;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// A WebSocket frame from the server carries its text behind a 2, 4 or 10 byte header.
std::size_t framedSize(std::size_t text) { return text + (text < 126 ? 2 : text < 65536 ? 4 : 10); }

// A UDP port nothing listens on just now, for the room server.
std::uint16_t freeUdpPort() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    std::uint16_t port = 0;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    if (s >= 0) close(s);
    return port;
}

// One player: a device as the web host keeps it, which joins the room as the lobby does and then
// plays the world.
class Player {
public:
    Player(std::unique_ptr<web::HostedPlayer> hosted, int index, double now)
        : hosted_(std::move(hosted)), index_(index), schedule_(now), lastFrame_(now) {}

    bool inWorld() const { return step_ == Step::InWorld; }
    bool failed() const { return step_ == Step::Failed; }
    const std::string& why() const { return why_; }
    web::HostedPlayer& hosted() { return *hosted_; }

    // Connects to the room service and joins the bench's room, or creates it when there is none.
    void startJoining() {
        platform::Device& d = hosted_->device();
        platform::RoomClient& room = d.room();
        game::writePlayValues(d);
        d.state<game::GameState>().OfflinePlay = false;
        listening_.push_back(room.joinedLobby().connect([this, &room] {
            step_ = Step::Joining;
            room.joinRoom(kRoomName);
        }));
        listening_.push_back(room.joinRoomFailed().connect([this, &room](const std::string&) {
            if (step_ == Step::Joining) room.createRoom(kRoomName, platform::RoomOptions{platform::kMaxPlayersPerRoom, true, true});
            step_ = Step::Creating;
        }));
        // Someone else made the room first: join it.
        listening_.push_back(room.createRoomFailed().connect([this, &room](const std::string&) {
            step_ = Step::Joining;
            room.joinRoom(kRoomName);
        }));
        listening_.push_back(room.connectFailed().connect([this](const std::string& why) { fail("could not connect: " + why); }));
        listening_.push_back(room.disconnected().connect([this](const std::string& why) { fail("disconnected: " + why); }));
        listening_.push_back(room.joinedRoom().connect([this, &d, &room] {
            // As the lobby does: nothing is delivered until the world has loaded.
            room.setDeliveryPaused(true);
            listening_.clear();
            game::profileOf(d).setText("LatestRoom", kRoomName);
            d.loadScene(kWorldScene);
            room.setDeliveryPaused(false);
            step_ = Step::InWorld;
        }));
        game::Profile profile = game::profileOf(d);
        room.connect(std::string(game::kGameVersion), game::networkName(profile.getText("ID"), profile.getText("PlayerName")));
        step_ = Step::Connecting;
    }

    // What the page would send now: the keys held, when they change, as the arrow keys would. It
    // arrives between frames and may bring this device's next frame forward, as on the web host.
    void steer(double t, bool walking) {
        if (step_ != Step::InWorld) return;
        web::Axes axes;
        if (walking) {
            const int leg = static_cast<int>(t / kLegSeconds + index_) % 4;
            axes.horizontal = leg == 0 ? 1.0f : leg == 2 ? -1.0f : 0.0f;
            axes.vertical = leg == 1 ? 1.0f : leg == 3 ? -1.0f : 0.0f;
        }
        if (axes.horizontal == axes_.horizontal && axes.vertical == axes_.vertical) return;
        hosted_->receive(axes);
        schedule_.input(t);
        axes_ = axes;
    }

    double due() const { return schedule_.due(); }

    // One frame at `t`: the world played, or the room service heard while joining.
    void frame(double t) {
        const double dt = t - lastFrame_;
        lastFrame_ = t;
        if (step_ == Step::InWorld) hosted_->frame(dt);
        else if (step_ != Step::Failed && step_ != Step::Idle) hosted_->device().room().dispatch();
        schedule_.ran(t, hosted_->untilFixedStep());
    }

    // How many other players this device's world shows, and where its own animal is.
    int othersSeen() {
        platform::Scene* scene = hosted_->device().activeScene();
        if (!scene) return 0;
        return static_cast<int>(scene->findAllWithTag(client::kAvatarTag).size()) - 1;
    }
    std::optional<platform::Vec3> position() {
        platform::Scene* scene = hosted_->device().activeScene();
        platform::Object* me = scene ? client::localAvatar(*scene) : nullptr;
        if (!me) return std::nullopt;
        return me->position();
    }

private:
    enum class Step { Idle, Connecting, Joining, Creating, InWorld, Failed };
    void fail(std::string why) {
        if (step_ == Step::InWorld) return;
        step_ = Step::Failed;
        why_ = std::move(why);
    }

    std::unique_ptr<web::HostedPlayer> hosted_;
    int index_;
    Step step_ = Step::Idle;
    web::Axes axes_;
    web::FrameSchedule schedule_;
    double lastFrame_;
    std::string why_;
    std::vector<platform::Connection> listening_;
};

// The host's clock, in seconds since the bench began.
class FrameClock {
public:
    double now() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
    void sleepUntil(double t) const {
        std::this_thread::sleep_until(start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t)));
    }

private:
    Clock::time_point start_ = Clock::now();
};

std::vector<std::unique_ptr<Player>> openPlayers(int count, int firstIndex, const std::filesystem::path& folder,
                                                 const client::RoomServer& room, const FrameClock& clock) {
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < count; ++i) {
        client::DeviceSetup setup;
        setup.profile = "bench-" + std::to_string(firstIndex + i);
        setup.profileFolder = folder / setup.profile;
        setup.room = room;
        auto opened = client::LocalDevice::open(setup);
        if (auto* why = std::get_if<client::StartFailure>(&opened)) {
            std::fprintf(stderr, "fernwild-web-bench: a device could not start: %s\n", why->message.c_str());
            std::exit(1);
        }
        auto hosted = std::make_unique<web::HostedPlayer>(std::get<std::unique_ptr<client::LocalDevice>>(std::move(opened)));
        players.push_back(std::make_unique<Player>(std::move(hosted), firstIndex + i, clock.now()));
    }
    return players;
}

// One wake-up of the host: the pages' input in, a sleep until the first device's frame is due, and
// the frames of every device due then (each on its own schedule, as the web host runs them). Calls
// `after(index, player)` after each frame; gives the frames run.
template <class After>
int tick(std::vector<std::unique_ptr<Player>>& players, const FrameClock& clock, bool walking, After&& after) {
    const double now = clock.now();
    for (auto& p : players) p->steer(now, walking);
    double due = now + web::FrameSchedule::kPeriod;
    for (auto& p : players) due = std::min(due, p->due());
    clock.sleepUntil(due);
    const double t = clock.now();
    int ran = 0;
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (players[i]->due() > t + 0.001) continue;
        players[i]->frame(t);
        after(i, *players[i]);
        ++ran;
    }
    return ran;
}

int tick(std::vector<std::unique_ptr<Player>>& players, const FrameClock& clock, bool walking) {
    return tick(players, clock, walking, [](std::size_t, Player&) {});
}

// Joins every player one after the other (those in the world keep playing meanwhile).
bool joinAll(std::vector<std::unique_ptr<Player>>& players, const FrameClock& clock) {
    for (auto& p : players) {
        p->startJoining();
        const double until = clock.now() + kJoinSeconds;
        while (!p->inWorld()) {
            if (p->failed() || clock.now() > until) {
                std::fprintf(stderr, "fernwild-web-bench: a player could not join the room: %s\n",
                             p->failed() ? p->why().c_str() : "timed out");
                return false;
            }
            tick(players, clock, false);
        }
    }
    return true;
}

// The players this process does not measure: they join when told to ('g') and say so, walk ('w')
// or stand ('s') as told, and stop when the pipe closes.
[[noreturn]] void playGuests(int count, int firstIndex, const std::filesystem::path& folder, const client::RoomServer& room,
                             int orders, int ready) {
    char order;
    if (read(orders, &order, 1) != 1) _exit(0);
    FrameClock clock;
    auto players = openPlayers(count, firstIndex, folder, room, clock);
    if (!joinAll(players, clock)) _exit(1);
    if (write(ready, "j", 1) != 1) _exit(1);
    bool walking = true;
    for (;;) {
        pollfd p{orders, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
            if (read(orders, &order, 1) != 1) _exit(0);  // the bench is over
            walking = order == 'w';
        }
        tick(players, clock, walking);
    }
}

// Tells the other players to walk or stand.
void tell(int orders, bool walking) {
    if (orders >= 0 && write(orders, walking ? "w" : "s", 1) != 1) std::perror("fernwild-web-bench: the other players");
}

struct Stretch {
    double seconds = 0, cpu = 0, describeCpu = 0;
    std::size_t bytes = 0, messages = 0, frames = 0;
    double walked = 0;
    int othersSeen = 0;
};

Stretch play(std::vector<std::unique_ptr<Player>>& players, const FrameClock& clock, double seconds, bool walking) {
    Stretch s;
    const double from = clock.now();
    const double cpuFrom = cpuSeconds();
    auto last = players.front()->position();
    while (clock.now() - from < seconds) {
        s.frames += tick(players, clock, walking, [&](std::size_t i, Player& p) {
            const double describeFrom = threadCpuSeconds();
            auto update = p.hosted().pageUpdate();
            s.describeCpu += threadCpuSeconds() - describeFrom;
            if (i == 0 && update) {
                s.bytes += framedSize(update->size());
                ++s.messages;
            }
        });
        if (auto now = players.front()->position(); now && last) s.walked += std::hypot(now->x - last->x, now->z - last->z);
        last = players.front()->position();
    }
    s.seconds = clock.now() - from;
    s.cpu = cpuSeconds() - cpuFrom;
    s.othersSeen = players.front()->othersSeen();
    return s;
}

void report(const char* what, const Stretch& s, int devices) {
    const double perDevice = 100 * s.cpu / s.seconds / devices;
    const double describing = 100 * s.describeCpu / s.seconds / devices;
    std::printf("%-8s %5.1f s at %4.1f frames/s a device: CPU %5.2f %% of one core per device (describing the screen for the page %5.2f %%), "
                "one page %6.2f KB/s in %4.1f messages/s; page 1's animal went %.1f m and sees %d other players\n",
                what, s.seconds, s.frames / s.seconds / devices, perDevice, describing, s.bytes / s.seconds / 1000, s.messages / s.seconds,
                s.walked, s.othersSeen);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = readOptions(argc, argv);
    std::error_code ec;
    char folderTemplate[] = "/tmp/fernwild-web-bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("fernwild-web-bench: mkdtemp");
        return 1;
    }
    const std::filesystem::path folder = folderTemplate;

    const client::ServerAddress address{"127.0.0.1", freeUdpPort()};
    auto daemon = client::RoomDaemon::start(FW_ROOMD_PATH, address, folder / "fernwild-roomd.log");
    if (!daemon) {
        std::fprintf(stderr, "fernwild-web-bench: %s\n", daemon.error().c_str());
        return 1;
    }
    const client::RoomServer room{address, nullptr};

    // The other players live in a second process, so that this one's CPU is the hosted devices' alone.
    const int guests = options.players - options.devices;
    int go[2] = {-1, -1}, ready[2] = {-1, -1};
    pid_t guestPid = -1;
    if (guests > 0) {
        if (pipe(go) != 0 || pipe(ready) != 0) return 1;
        guestPid = fork();
        if (guestPid == 0) {
            close(go[1]);
            close(ready[0]);
            playGuests(guests, options.devices, folder, room, go[0], ready[1]);
        }
        close(go[0]);
        close(ready[1]);
    }

    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("fernwild-web-bench: %d hosted devices, %d players in one room on fernwild-roomd, %d frames a second (and at the fixed steps after input); "
                "%u cores, load %.2f %.2f %.2f\n",
                options.devices, options.players, web::kHostFramesPerSecond, std::thread::hardware_concurrency(), load[0],
                load[1], load[2]);
    std::fflush(stdout);

    int status = 0;
    {
        FrameClock clock;
        auto players = openPlayers(options.devices, 0, folder, room, clock);
        bool ok = joinAll(players, clock);
        if (ok && guests > 0) {
            char byte;
            ok = write(go[1], "g", 1) == 1;
            // The guests join while the hosted players play.
            while (ok) {
                pollfd p{ready[0], POLLIN, 0};
                if (poll(&p, 1, 0) > 0) {
                    ok = read(ready[0], &byte, 1) == 1;
                    break;
                }
                tick(players, clock, false);
                if (clock.now() > kJoinSeconds * (guests + options.devices)) ok = false;
            }
            if (!ok) std::fprintf(stderr, "fernwild-web-bench: the other players did not join\n");
        }
        // Everyone's animal has reached page 1's world before anything is measured.
        for (const double until = clock.now() + kJoinSeconds; ok && players.front()->othersSeen() < options.players - 1;) {
            if (clock.now() > until) {
                std::fprintf(stderr, "fernwild-web-bench: page 1 sees %d of the %d other players\n", players.front()->othersSeen(),
                             options.players - 1);
                ok = false;
            }
            tick(players, clock, false);
        }
        if (ok) {
            const int orders = guests > 0 ? go[1] : -1;
            play(players, clock, options.warmup, true);
            const Stretch walking = play(players, clock, options.seconds, true);
            tell(orders, false);
            play(players, clock, 1, false);  // coming to a stop
            const Stretch standing = play(players, clock, options.seconds, false);
            report("walking", walking, options.devices);
            report("standing", standing, options.devices);
            if (options.smoke && (walking.bytes == 0 || walking.walked <= 0)) {
                std::fprintf(stderr, "fernwild-web-bench: the page was sent nothing, or page 1's animal did not walk\n");
                status = 1;
            }
        } else {
            status = 1;
        }
    }
    if (guestPid > 0) {
        close(go[1]);
        waitpid(guestPid, nullptr, 0);
    }
    daemon->reset();
    std::filesystem::remove_all(folder, ec);
    return status;
}
