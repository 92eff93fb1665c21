/*
 * Runs simulated game devices and one room backend on a shared simulated clock, and writes a timed
 * trace of what happens on them. The backend is made on first need, and a device is then built
 * with its own temporary profile folder, a seed derived from the world's, and a room client from
 * that backend. Time moves only through frame(), which advances the backend's time, steps the
 * devices in the order they were added, settles the backend, then runs queued actions and polls
 * for visible changes. Seed and frame length must be set before the first device.
 */
#include "world.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/engine/network_view.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "profile/device_profile.h"
#include "profile/profile_check.h"
#include "scene_query.h"

namespace fw::sim {

using namespace platform;

// --- texts --------------------------------------------------------------------------------------------

std::string quote(const std::string& text) {
    // Borrows the scenario literal's show(), so a text in a trace is quoted by the same code as a
    // literal from a scenario.
    Literal l;
    l.kind = Literal::Kind::Text;
    l.text = text;
    return l.show();
}

std::string showValue(const Value& value) {
    if (value.is<std::string>()) return quote(value.as<std::string>());
    return value.toString();
}

// Seconds with three decimals when the time is a whole number of milliseconds, otherwise six:
// 1'500'000 gives "1.500" and 1'500'250 gives "1.500250".
std::string showTime(std::int64_t micros) {
    char buf[48];
    const long long whole = micros / 1'000'000, part = micros % 1'000'000;
    if (part % 1000 == 0) std::snprintf(buf, sizeof buf, "%lld.%03lld", whole, part / 1000);
    else std::snprintf(buf, sizeof buf, "%lld.%06lld", whole, part);
    return buf;
}

// --- seeds ----------------------------------------------------------------------------------------------

namespace {

// FNV-1a over the name, then SplitMix64 over the mix: stable on every build, unlike std::hash.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    // Reading the bytes as unsigned char keeps values above 127 from being sign-extended, which
    // would change the hash between platforms.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::uint64_t splitMix(std::uint64_t x) {
    // The added constant keeps an input of 0 from staying 0 through the shifts and multiplications
    // below.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

PlatformKind platformOf(const std::optional<std::string>& name) {
    // No name means Android. A name other than "android" and "ios" ends as Windows, so nothing is
    // refused here.
    if (!name || *name == "android") return PlatformKind::Android;
    if (*name == "ios") return PlatformKind::IPhone;
    return PlatformKind::Windows;
}

// 10:00 on the given day (YYYY-MM-DD, already checked); 2027-01-04 by default.
WallTime morningOf(const std::optional<std::string>& date) {
    using namespace std::chrono;
    year_month_day day = year{2027} / January / 4;
    if (date) {
        // Cuts by fixed position: "2027-03-09" gives 2027, 3 and 9. std::stoi throws on text
        // without digits, so the date must have been checked before.
        int y = std::stoi(date->substr(0, 4));
        unsigned m = static_cast<unsigned>(std::stoi(date->substr(5, 2)));
        unsigned d = static_cast<unsigned>(std::stoi(date->substr(8, 2)));
        day = year{y} / month{m} / d;
    }
    // sys_days counts in UTC, so the time zone of the host plays no part.
    return WallTime(sys_days(day) + hours(10));
}

std::string twelveDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%012d", n);
    return buf;
}

}  // namespace

std::uint64_t deviceSeed(std::uint64_t worldSeed, std::string_view deviceName, int boot) {
    // Each part is mixed before the XOR so that small numbers cannot cancel out. With plain XOR,
    // world seed 1 at boot 0 (1 ^ 1) and world seed 2 at boot 1 (2 ^ 2) would both leave only the
    // name's hash.
    return splitMix(splitMix(worldSeed) ^ fnv1a(deviceName) ^ splitMix(static_cast<std::uint64_t>(boot) + 1));
}

// --- TempFolder -------------------------------------------------------------------------------------------

Result<TempFolder> TempFolder::create(std::string_view stem) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (std::string(stem) + "-XXXXXX")).string();
    // mkdtemp creates the folder and writes its final name over the X's in place, so pattern holds
    // the real path afterwards.
    if (!::mkdtemp(pattern.data())) return fail("cannot make a temporary folder under " + base.string());
    return TempFolder(std::filesystem::path(pattern));
}

TempFolder::~TempFolder() {
    // An empty path stands for no folder to remove. Below, the error code form of remove_all is
    // used so that a failed removal does not throw out of a destructor.
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// --- SimDevice ----------------------------------------------------------------------------------------------

SimDevice::SimDevice(std::string name, int ordinal, TempFolder folder)
    : name_(std::move(name)), ordinal_(ordinal), folder_(std::move(folder)) {}

SimDevice::~SimDevice() {
    // The trace connections listen to the device and its room, so they go first. The device goes
    // before the members are destroyed, so its profile file is closed by the time folder_ deletes
    // the folder.
    traces_.clear();
    device_.reset();
}

// --- World ----------------------------------------------------------------------------------------------------

World::World(WorldOptions options) : options_(std::move(options)) {
    if (options_.seed) seed_ = *options_.seed;
}

World::~World() {
    // Devices hold room clients made by the backend, so they must be gone before it is.
    devices_.clear();
    backend_.reset();
}

Result<void> World::setSeed(std::uint64_t seed) {
    // build() derives a device's seed from seed_, so a later change would leave devices of one
    // world seeded from different values.
    if (!devices_.empty()) return fail("seed must come before the first device");
    // A seed given in the options wins: the scenario's seed is then ignored, and the call still
    // succeeds.
    if (!options_.seed) seed_ = seed;
    return {};
}

Result<void> World::setFrame(std::int64_t micros) {
    if (!devices_.empty()) return fail("frame must come before the first device");
    frameMicros_ = micros;
    return {};
}

Result<void> World::setLatency(std::int64_t micros) {
    // Kept even when there is no backend yet; ensureBackend() applies it once one is made. Unlike
    // seed and frame, latency may change at any time.
    latencyMicros_ = micros;
    if (backend_) backend_->setLatency(micros);
    return {};
}

platform::RoomServerConfig World::serverConfig() const {
    platform::RoomServerConfig config;
    if (options_.serverRules) options_.serverRules(config);
    return config;
}

Result<void> World::ensureBackend() {
    // Does nothing once a backend exists, so callers may call it freely. If the net backend fails
    // to start, backend_ stays empty and the next call tries again.
    if (backend_) return {};
    if (serverNone_) {
        backend_ = makeNoServiceBackend();
    } else if (options_.net) {
        auto net = makeNetBackend(serverConfig());
        if (!net) return fail(net.error());
        backend_ = std::move(*net);
    } else {
        backend_ = makeLocalBackend(deviceSeed(seed_, "server"), serverConfig());
    }
    backend_->setLatency(latencyMicros_);
    return {};
}

Result<RoomBackend*> World::backend() {
    if (auto ok = ensureBackend(); !ok) return fail(ok.error());
    return backend_.get();
}

Result<void> World::server(ServerStatement::Action action) {
    using A = ServerStatement::Action;
    if (action == A::Local || action == A::None) {
        bool none = action == A::None;
        // Repeating the current choice is accepted, but changing it once a backend exists is
        // refused, because existing clients belong to that backend. Local only clears serverNone_,
        // so with the net option set it still yields the net backend.
        if (backend_ && none != serverNone_)
            return fail("server local and server none come before the first device (use server stop and server start)");
        serverNone_ = none;
        return ensureBackend();
    }
    if (auto ok = ensureBackend(); !ok) return ok;
    auto done = action == A::Stop ? backend_->stop() : backend_->start();
    if (!done) return done;
    afterStatement();
    return {};
}

Result<SimDevice*> World::addDevice(const DeviceStatement& statement) {
    if (find(statement.name)) return fail("there is already a device " + statement.name);
    if (auto ok = ensureBackend(); !ok) return fail(ok.error());
    auto folder = TempFolder::create("fernwild-sim-" + statement.name);
    if (!folder) return fail(folder.error());
    // The device stays in this local pointer until the last step, so a failure on the way leaves
    // devices_ unchanged and removes the temporary folder. Ordinals start at 1.
    auto sim = std::make_unique<SimDevice>(statement.name, static_cast<int>(devices_.size()) + 1, std::move(*folder));
    SimDevice& s = *sim;
    if (auto ok = build(s, morningOf(statement.date)); !ok) return fail(ok.error());
    s.device().application().setPlatform(platformOf(statement.platform));

    game::Profile profile = game::profileOf(s.device());
    if (statement.playerName) {
        // The ID comes from the ordinal, so the first device gets "000000000001". Without a player
        // name in the statement, neither key is written.
        profile.setText("ID", twelveDigits(s.ordinal()));
        profile.setText("PlayerName", *statement.playerName);
    }
    if (statement.over13) profile.setInt("Over13", *statement.over13);
    devices_.push_back(std::move(sim));
    return &s;
}

Result<void> World::build(SimDevice& sim, WallTime wallTime) {
    ProfileSettings settings;
    settings.profileName = sim.name();
    settings.folder = sim.folder();
    settings.keyVariable.clear();  // the profile's key is its own key file, never the developer's
    // The log callback can run while the database opens, before there is a Device to log to. Such
    // lines wait in earlyLog_ and are written once the device exists. The captured pointer stays
    // valid because the SimDevice lives on the heap and does not move.
    SimDevice* target = &sim;
    settings.log = [target](std::string_view line) {
        if (target->device_) target->device_->log().warning(line);
        else target->earlyLog_.emplace_back(line);
    };
    auto database = game::openProfileDatabase(std::move(settings));
    if (!database) return fail("cannot open the profile of " + sim.name() + ": " + database.error());

    DeviceParts parts;
    parts.name = sim.name();
    parts.seed = deviceSeed(seed_, sim.name(), sim.boots);
    parts.profile = std::move(*database);
    auto clock = std::make_unique<ManualWallClock>(wallTime);
    // Here and for the parts below, a raw pointer is kept before ownership passes to the device.
    // These pointers are good only while device_ lives; a restart sets them anew. The trusted
    // clock must be made before clock is moved from.
    sim.clock_ = clock.get();
    parts.trustedClock = std::make_unique<ManualTrustedClock>(*clock);
    parts.wallClock = std::move(clock);
    // The client asks for the time through this callback, so it sees now_ as it is at each call
    // and not as it was at creation.
    auto room = backend_->makeClient([this] { return now_; });
    sim.room_ = room.get();
    parts.room = std::move(room);
    // A rewarded video in the runner answers in the frame after it is shown.
    auto ads = std::make_unique<SimulatedAds>(0.0);
    sim.ads_ = ads.get();
    parts.ads = std::move(ads);
    auto analytics = std::make_unique<RecordingAnalytics>();
    sim.analytics_ = analytics.get();
    parts.analytics = std::move(analytics);
    auto browser = std::make_unique<RecordingBrowser>();
    sim.browser_ = browser.get();
    parts.browser = std::move(browser);
    auto screenshots = std::make_unique<RecordingScreenshots>();
    sim.screenshots_ = screenshots.get();
    parts.screenshots = std::move(screenshots);

    sim.device_ = std::make_unique<Device>(std::move(parts));
    for (auto& line : std::exchange(sim.earlyLog_, {})) sim.device_->log().warning(line);
    if (traced()) hookTrace(sim);
    // Runs on every start, restarts included, when the device is complete. On a first start the
    // platform and player name are not set yet, as addDevice() does that afterwards.
    if (options_.install) options_.install(*sim.device_);
    return {};
}

Result<void> World::restart(SimDevice& sim) {
    // The clock and platform belong to the device about to be destroyed, so both are read first
    // and carried over. The profile survives because the folder stays the same.
    WallTime wallTime = sim.clock().now();
    PlatformKind platform = sim.device().application().platform();
    sim.traces_.clear();
    sim.device_.reset();  // closes the profile file, so the next start can open it
    sim.room_ = nullptr;
    // The boot count feeds deviceSeed(), so the restarted device draws different random numbers
    // from the previous run.
    ++sim.boots;
    sim.stick.reset();
    sim.afterNextFrame.clear();
    sim.tracedDialog.clear();
    sim.tracedDescription.clear();
    if (auto ok = build(sim, wallTime); !ok) return ok;
    sim.device().application().setPlatform(platform);
    if (traced()) trace(sim.name(), "restarted (cold start)");
    return {};
}

SimDevice* World::find(const std::string& name) {
    for (auto& d : devices_)
        if (d->name() == name) return d.get();
    return nullptr;
}

std::optional<ActorNumber> World::actorOf(const std::string& name) {
    SimDevice* d = find(name);
    if (!d) return std::nullopt;
    // An unknown device and one outside a room both give nullopt.
    if (!d->room().inRoom()) return std::nullopt;
    return d->room().localPlayer().actor;
}

// --- time ---------------------------------------------------------------------------------------------------

Result<void> World::frame(std::int64_t micros) {
    // Checked before anything changes, so a refused frame leaves the time and the devices as they
    // were.
    if (now_ + micros > kMaxWorldMicros) return fail("the world would run past 24 simulated hours");
    if (auto ok = ensureBackend(); !ok) return ok;
    // While the frame runs, the world's time is the time the frame ends at, as the devices see it.
    now_ += micros;
    backend_->beforeFrame(now_);
    for (auto& d : devices_) {
        applyHolds(*d);
        d->device().advance(micros);
    }
    backend_->settle();
    for (auto& d : devices_) {
        // The list is emptied before its actions run, so an action that queues another one puts it
        // off to the next frame instead of extending this loop.
        auto actions = std::exchange(d->afterNextFrame, {});
        for (auto& a : actions) a();
        if (traced()) pollTrace(*d);
    }
    return {};
}

Result<void> World::advance(std::int64_t micros) {
    // The whole span is checked up front, so an advance that is too long runs no frames at all.
    if (now_ + micros > kMaxWorldMicros) return fail("the world would run past 24 simulated hours");
    // Whole frames first, then one shorter frame for the rest: 50'000 with a frame of 20'000 runs
    // 20'000, 20'000 and 10'000. Zero runs none.
    while (micros >= frameMicros_) {
        if (auto ok = frame(frameMicros_); !ok) return ok;
        micros -= frameMicros_;
    }
    if (micros > 0) return frame(micros);
    return {};
}

void World::afterStatement() {
    // Lets the backend finish what the statement set off without moving time, then traces the
    // resulting changes.
    if (backend_) backend_->settle();
    if (traced())
        for (auto& d : devices_) pollTrace(*d);
}

void World::applyHolds(SimDevice& sim) {
    // Called before each device step, so a held stick is written again every frame. Without a
    // joystick or a settable field the hold simply has no effect for that frame.
    if (!sim.stick) return;
    Component* joystick = findComponent(sim.device(), "Joystick", false);
    if (!joystick) return;
    if (const FieldEntry* f = fieldOf(sim.device(), *joystick, "heldPosition"); f && f->set) f->set(*joystick, *sim.stick);
}

// --- trace ----------------------------------------------------------------------------------------------------

void World::trace(const std::string& who, const std::string& text) {
    if (!options_.trace) return;
    *options_.trace << "[" << showTime(now_) << " " << who << "] " << text << "\n";
}

namespace {

std::string showCall(const std::string& name, const Values& args) {
    std::string s = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + showValue(args[i]);
    return s + ")";
}

std::string showTarget(const CallTarget& target) {
    switch (target.kind) {
        case CallTarget::Kind::All: return "all";
        case CallTarget::Kind::Actor: return "actor " + std::to_string(target.id);
        case CallTarget::Kind::ViewOwner: return "the owner of view " + std::to_string(target.id);
    }
    return "?";
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    // An empty pattern matches everywhere, so the loop below would never end.
    if (what.empty()) return text;
    // The search goes on after the inserted text, so a replacement that contains the pattern is
    // not replaced again.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

void World::hookTrace(SimDevice& sim) {
    Device& d = sim.device();
    const std::string name = sim.name();
    // The profile's folder differs from run to run; traces of one seed must not.
    const std::string folder = sim.folder().string();
    // Connections are kept in traces_ so that the destructor and restart() can drop them before
    // the device. Name and folder are captured by value.
    sim.traces_.push_back(d.log().written().connect([this, name, folder](const LogLine& line) {
        std::string level = line.level == LogLevel::Info ? "log" : "log " + std::string(logLevelName(line.level));
        trace(name, level + ": " + replaceAll(line.text, folder, "<profile>"));
    }));
    sim.traces_.push_back(d.sceneLoaded().connect([this, name](const std::string& scene) { trace(name, "scene: " + scene); }));
    sim.traces_.push_back(d.remoteCallDelivered().connect([this, name](const RemoteCall& call) {
        trace(name, "received: " + showCall(call.name, call.args) + " from actor " + std::to_string(call.sender));
    }));
    sim.traces_.push_back(sim.room().callSent().connect([this, name](const SentCall& call) {
        trace(name, "sent: " + showCall(call.name, call.args) + " to " + showTarget(call.target));
    }));
    sim.traces_.push_back(sim.room().diagnostic().connect([this, name](LogLevel, const std::string& text) {
        trace(name, "room: " + text);
    }));
}

void World::pollTrace(SimDevice& sim) {
    Device& d = sim.device();
    // Stays empty when there is no dialog box, which is distinct from "closed". An unreadable
    // field shows as "?", and an unreadable isOpen counts as closed.
    std::string dialog;
    if (Component* box = findComponent(d, "DialogBox", true)) {
        auto read = [&](const char* field) -> std::string {
            const FieldEntry* f = fieldOf(d, *box, field);
            return f && f->get ? showValue(f->get(*box)) : "?";
        };
        bool open = false;
        if (const FieldEntry* f = fieldOf(d, *box, "isOpen"); f && f->get) {
            Value v = f->get(*box);
            open = v.is<bool>() && v.as<bool>();
        }
        dialog = open ? "open kind=" + read("shownKind") + " icon=" + read("shownIcon") + " " + read("shownTitle") +
                            " / " + read("shownSubtitle") + " / " + read("shownBody")
                      : "closed";
    }
    if (dialog != sim.tracedDialog) {
        // Only changes are written. A box first seen closed is passed over, so "" to "closed" is
        // silent, while "" to "open ..." and "open ..." to "closed" are traced.
        if (!dialog.empty() && !(sim.tracedDialog.empty() && dialog == "closed")) trace(sim.name(), "dialog: " + dialog);
        sim.tracedDialog = dialog;
    }
    std::string description;
    // Each link may be absent: the controller, the field, the label object or its text. The
    // description then stays empty.
    if (Component* gc = findComponent(d, "GameController", true))
        if (const FieldEntry* f = fieldOf(d, *gc, "descriptionLabel"); f && f->object)
            if (Object* o = f->object(*gc))
                if (auto text = labelText(*o)) description = *text;
    if (description != sim.tracedDescription) {
        if (!description.empty()) trace(sim.name(), "description: " + quote(description));
        // An emptied description is remembered though not written, so the same text appearing
        // again later gets a new trace line.
        sim.tracedDescription = description;
    }
}

}  // namespace fw::sim
