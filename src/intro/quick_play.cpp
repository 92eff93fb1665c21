/*
 * Takes the player from a menu or a lost game into the world, through an online room or offline.
 * Both components follow the same path: connect, reach the lobby, wait briefly, scan the rooms,
 * join or create one, then load the world scene. They differ in failure: `StoryController` falls
 * back on offline play, `Respawn` tries again after a growing wait. A watchdog covers the time
 * spent waiting, and `busy` silences it once a decision has been made. The last room's name lives
 * in the profile, and the failure count in `GameState`, so both outlast a scene.
 */
#include "intro/quick_play.h"

#include <algorithm>
#include <cmath>

#include "gamekit/game_state.h"
#include "net/network_names.h"
#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "profile/device_profile.h"
#include "social/random_words.h"

namespace fw::game {

namespace {

constexpr std::string_view kWorldSceneName = "Main1";
constexpr std::string_view kRespawnSceneName = "Respawn";
constexpr std::string_view kRespawningSceneName = "Respawning";

// Quick play gives up on the service this long after the loading dialog, reconnection retries this
// long after reaching the lobby.
constexpr float kQuickPlayPatience = 8.0f;
constexpr float kRespawnPatience = 5.0f;

constexpr std::string_view kStatusFinding = "Finding Other Dinos to Hunt With....";
constexpr std::string_view kStatusEntering = "Entering Room";
constexpr std::string_view kStatusStarting = "Starting Game...";
constexpr std::string_view kStatusReconnecting = "Reconnecting...";
constexpr std::string_view kStatusReconnectingIn = "Reconnecting in ";

// The wait doubles from the first value up to the longest; `reconnectWait` does the counting.
constexpr float kFirstReconnectWait = 1.0f;
constexpr float kLongestReconnectWait = 30.0f;

// Must stay below both patience values, 8 s and 5 s, or the watchdog would act before the scan
// does.
constexpr float kScanDelay = 2.0f;
constexpr float kWorldDelayAfterJoin = 0.5f;
constexpr float kOfflineDelay = 2.0f;

bool full(const platform::RoomInfo& room) { return room.players >= room.maxPlayers; }
// In a room for 12, 10 players pass and 11 do not, so one place is still free after this player
// joins.
bool twoPlacesFree(const platform::RoomInfo& room) { return room.players <= room.maxPlayers - 2; }
// Rooms whose name `isGameRoom` does not accept are passed over even when they have places.
bool candidate(const platform::RoomInfo& room) { return !full(room) && isGameRoom(room.name); }

void say(const std::function<void(std::string_view)>& log, std::string_view line) {
    if (log) log(line);
}

void setStatus(const platform::Ref<platform::Label>& label, std::string_view text) {
    if (label) label->text = std::string(text);
}

std::string localNetworkName(platform::Device& device) {
    Profile profile = profileOf(device);
    return networkName(profile.getText("ID"), profile.getText("PlayerName"));
}

// Connects unless already connected, joining the lobby by itself, under the player's network name.
void connectToService(platform::Device& device, const std::string& version) {
    platform::RoomClient& room = device.room();
    // Set before connecting, so `joinedLobby` follows without a further call; the handlers of both
    // components continue from that signal.
    room.setAutoJoinLobby(true);
    const std::string name = localNetworkName(device);
    if (!room.isConnected()) {
        device.log().info("connecting to the room service as version " + version);
        room.connect(version, name);
    }
    // Also needed when `connect` was skipped: the player may have taken another name since the
    // connection was made.
    room.setNetworkName(name);
}

// "TheVolcanoRoom DINO", visible, open, for 12 players; remembered as the last room.
void createGeneratedRoom(platform::Device& device, const platform::Ref<RandomAdjList>& adjectives) {
    std::string name = adjectives ? adjectives->roomName()
                                  : generatedRoomName([&device](std::int32_t lo, std::int32_t hi) {
                                        return device.random().range(lo, hi);
                                    });
    // Added before the name is saved, so "LatestRoom" holds the full name that `chooseRejoinRoom`
    // compares with the room list.
    name += kRoomSuffix;
    profileOf(device).setText("LatestRoom", name);
    device.room().createRoom(name, platform::RoomOptions{platform::kMaxPlayersPerRoom, true, true});
}

void joinAndRemember(platform::Device& device, const std::string& name) {
    // This asks for the join; the result comes later through the signals. The name is saved
    // without waiting for it, so a later rejoin looks for this room first.
    device.room().joinRoom(name);
    profileOf(device).setText("LatestRoom", name);
}

}  // namespace

// Takes the first suitable room in list order, not the fullest. With game rooms of 12/12, 11/12,
// 4/12 and 6/12 it chooses the third and `playersSeen` is 27: the scan stops there, so the fourth
// is not counted. When no room fits, the name stays empty, which tells the caller to create one.
RoomChoice chooseQuickPlayRoom(const std::vector<platform::RoomInfo>& rooms,
                               const std::function<void(std::string_view)>& log) {
    RoomChoice choice;
    for (const platform::RoomInfo& room : rooms) {
        // Counted before the filter, so full rooms and rooms that are not game rooms add their
        // players too.
        choice.playersSeen += room.players;
        if (!candidate(room)) continue;
        say(log, "got here1");
        if (twoPlacesFree(room)) {
            say(log, "got here2");
            choice.room = room.name;
            break;
        }
    }
    return choice;
}

// Looks through the whole list for the last room before considering another, so an earlier room
// cannot win over it. The last room needs just one free place: at 11/12 it is still taken, while a
// different room must have two. An empty result means that a room has to be created.
std::string chooseRejoinRoom(const std::vector<platform::RoomInfo>& rooms, const std::string& latestRoom,
                             const std::function<void(std::string_view)>& log) {
    for (const platform::RoomInfo& room : rooms)
        if (candidate(room) && room.name == latestRoom) return room.name;
    for (const platform::RoomInfo& room : rooms) {
        if (!candidate(room)) continue;
        say(log, "got here1");
        if (twoPlacesFree(room)) {
            say(log, "got here2");
            return room.name;
        }
    }
    return {};
}

// Gives the wait in seconds after a number of earlier failures: 0 gives 1, 1 gives 2, 2 gives 4, 3
// gives 8, 4 gives 16, and 5 gives 32, cut to 30. The loop stops once the limit is passed, so a
// large count neither overflows nor costs more steps.
float reconnectWait(std::int32_t failures) {
    float wait = kFirstReconnectWait;
    for (std::int32_t i = 0; i < failures && wait < kLongestReconnectWait; ++i) wait *= 2;
    return std::min(wait, kLongestReconnectWait);
}

// The match is exact, including the "(Clone)" ending, so it needs the name of the copy and not
// that of the template. For a name not in the table the caller leaves the model's scale alone.
std::optional<float> menuModelScale(std::string_view objectName) {
    struct Entry {
        std::string_view name;
        float scale;
    };
    static constexpr Entry kScales[] = {
        {"MenuRaptor(Clone)", 0.9f},    {"MenuSpino2(Clone)", 0.4f},     {"MenuTricer2(Clone)", 0.175f},
        {"MenuTRex1(Clone)", 0.35f},    {"MenuParasaur(Clone)", 0.35f},  {"MenuPtero1(Clone)", 0.45f},
    };
    for (const Entry& e : kScales)
        if (e.name == objectName) return e.scale;
    return std::nullopt;
}

// --- StoryController -------------------------------------------------------------------------------

namespace {
// Both quick play and reconnection fall back on offline play the same way: say so, set the flag, and
// enter the world a moment later through the component's own DelayedJoin.
void beginOfflinePlay(platform::Component& component, const platform::Ref<platform::Label>& status, bool& busy) {
    // Keeps the watchdog quiet during the 2 s before the world loads; otherwise it would start
    // offline play again on its next tick.
    busy = true;
    setStatus(status, kStatusStarting);
    component.device().state<GameState>().OfflinePlay = true;
    // The component passed in must have an operation bound as "DelayedJoin"; both callers in this
    // namespace do.
    component.invoke("DelayedJoin", kOfflineDelay);
}

void enterWorld(platform::Device& device, bool& busy) {
    busy = true;
    device.loadScene(kWorldSceneName);
}
}  // namespace

void StoryController::describe(platform::Operations<StoryController>& ops) {
    ops.field("gameVersion", &StoryController::gameVersion);
    ops.field("statusLabel", &StoryController::statusLabel);
    ops.field("adjectives", &StoryController::adjectives);
    ops.field("playersOnline", &StoryController::playersOnline);
    ops.field("busy", &StoryController::busy);
    ops.field("roomJoined", &StoryController::roomJoined);
    ops.field("watchStart", &StoryController::watchStart);
    ops.field("watchdogOn", &StoryController::watchdogOn);
    ops.field("storyIntro", &StoryController::storyIntro);
    ops.field("menuModelTemplates", &StoryController::menuModelTemplates);
    ops.field("menuModelAnchors", &StoryController::menuModelAnchors);
    ops.field("connectingIndicator", &StoryController::connectingIndicator);
    ops.field("hiddenAtStart", &StoryController::hiddenAtStart);
    ops.bind("dialogPressedCallback", &StoryController::dialogPressedCallback);
    ops.bind("PlayOffline", &StoryController::PlayOffline);
    // Invoked by name from the joined-room handler and from `beginOfflinePlay`.
    ops.bind("DelayedJoin", &StoryController::DelayedJoin);
    // Invoked by name once the lobby has been reached.
    ops.bind("JoinRandomRoomDelay", &StoryController::JoinRandomRoomDelay);
}

// Resets the state of the scene, then drops the old connection, then subscribes. It does not
// connect: that waits for `dialogPressedCallback`.
void StoryController::start() {
    platform::Device& d = device();
    busy = false;
    roomJoined = false;
    playersOnline = 0;
    if (connectingIndicator) connectingIndicator->setActive(false);
    if (hiddenAtStart) hiddenAtStart->setActive(false);
    // A fresh connection: whatever the last scene left behind is dropped without a callback.
    d.room().disconnect();
    d.state<GameState>().OfflinePlay = false;
    Profile profile = profileOf(d);
    // Defaults are written just for missing keys, so a returning player's progress is not reset.
    if (!profile.has("HorseBreed")) profile.setInt("HorseBreed", 1);
    if (!profile.has("CurrentQuest")) profile.setInt("CurrentQuest", 1);
    if (!profile.has("CurrentLevel")) profile.setInt("CurrentLevel", 0);
    placeMenuModels();
    subscribe();
}

// Goes offline after 8 s without a decision, counted from the loading dialog or, if later, from
// reaching the lobby. `PlayOffline` sets `busy`, so this fires once.
void StoryController::fixedUpdate() {
    if (!watchdogOn || busy) return;
    if (device().time() - watchStart >= kQuickPlayPatience) {
        device().log().info("not getting anywhere");
        PlayOffline();
    }
}

// The handlers capture `this`, so they must be disconnected before the component is gone.
void StoryController::onDestroy() { connections_.clear(); }

void StoryController::placeMenuModels() {
    platform::Device& d = device();
    // Templates and anchors are paired by index; entries beyond the shorter list are ignored.
    const std::size_t count = std::min(menuModelTemplates.size(), menuModelAnchors.size());
    for (std::size_t i = 0; i < count; ++i) {
        const platform::Ref<platform::Object>& anchor = menuModelAnchors[i];
        if (!anchor) continue;
        platform::Object* copy = d.instantiate(menuModelTemplates[i], anchor->position(), anchor->rotation());
        if (!copy) {
            d.log().warning("No menu model template " + menuModelTemplates[i]);
            continue;
        }
        // The name of the copy is looked up, since the table's names carry the ending of a copy.
        if (auto scale = menuModelScale(copy->name())) copy->setLocalScale({*scale, *scale, *scale});
    }
}

void StoryController::subscribe() {
    platform::Device& d = device();
    platform::RoomClient& room = d.room();
    // Clearing first keeps a second call from leaving two handlers on one signal.
    connections_.clear();
    connections_.add(room.joinedLobby().connect([this] {
        platform::Device& dev = device();
        dev.log().info("joined lobby");
        // The lobby gets the full patience of its own. The scan runs 2 s later and sets `busy`,
        // before the 8 s are over.
        watchStart = dev.time();
        setStatus(statusLabel, kStatusFinding);
        dev.log().info("trying to join random room");
        invoke("JoinRandomRoomDelay", kScanDelay);
    }));
    connections_.add(room.joinedRoom().connect([this] {
        platform::Device& dev = device();
        busy = true;
        setStatus(statusLabel, kStatusStarting);
        dev.log().info("joined room, loading game level");
        // Nothing more is delivered until the world has loaded and asks for it.
        dev.room().setDeliveryPaused(true);
        invoke("DelayedJoin", kWorldDelayAfterJoin);
    }));
    // One handler serves both kinds of join failure, which are treated alike.
    auto joinFailed = [this](const std::string& reason) { fail("join room failed: " + reason); };
    connections_.add(room.joinRoomFailed().connect(joinFailed));
    connections_.add(room.joinRandomFailed().connect(joinFailed));
    // A room of the generated name may already exist: without this the player would wait forever.
    connections_.add(room.createRoomFailed().connect(
        [this](const std::string& reason) { fail("create room failed: " + reason); }));
    connections_.add(room.disconnected().connect(
        [this](const std::string& reason) { fail("connection fail: " + reason); }));
    connections_.add(room.connectFailed().connect(
        [this](const std::string& reason) { fail("could not connect to the room service: " + reason); }));
}

// The common end of a failed connection, join or room creation: the reason goes to the log and the
// player into offline play.
void StoryController::fail(const std::string& logLine) {
    device().log().info(logLine);
    busy = true;
    PlayOffline();
}

void StoryController::dialogPressedCallback() {
    if (connectingIndicator) connectingIndicator->setActive(true);
    connectToService(device(), gameVersion);
}

void StoryController::PlayOffline() { beginOfflinePlay(*this, statusLabel, busy); }

void StoryController::DelayedJoin() { enterWorld(device(), busy); }

// Runs 2 s after the lobby was reached and decides on a room. Joining or creating is just
// requested here; success comes back through `joinedRoom`, failure through `fail`.
void StoryController::JoinRandomRoomDelay() {
    platform::Device& d = device();
    auto log = [&d](std::string_view line) { d.log().info(line); };
    const RoomChoice choice = chooseQuickPlayRoom(d.room().rooms(), log);
    playersOnline += choice.playersSeen;
    // Set before the request, so the watchdog does not start offline play while the service is
    // still answering.
    busy = true;
    if (!choice.room.empty()) {
        joinAndRemember(d, choice.room);
        // Means that an existing room was asked for, not that the join succeeded. It stays false
        // when a room is created.
        roomJoined = true;
        return;
    }
    log("no players online, creating room");
    createGeneratedRoom(d, adjectives);
}

// --- Respawn ---------------------------------------------------------------------------------------

void Respawn::describe(platform::Operations<Respawn>& ops) {
    ops.field("gameVersion", &Respawn::gameVersion);
    ops.field("statusLabel", &Respawn::statusLabel);
    ops.field("adjectives", &Respawn::adjectives);
    ops.field("busy", &Respawn::busy);
    ops.field("roomJoined", &Respawn::roomJoined);
    ops.field("watchStart", &Respawn::watchStart);
    ops.field("watchdogOn", &Respawn::watchdogOn);
    ops.bind("PlayOffline", &Respawn::PlayOffline);
    ops.bind("DelayedJoin", &Respawn::DelayedJoin);
    // `lobbyReached` invokes this by name.
    ops.bind("JoinRoomDelay", &Respawn::JoinRoomDelay);
}

// Starts one attempt at getting back into a room. Unlike `StoryController::start` it keeps an
// existing connection and connects by itself.
void Respawn::start() {
    platform::Device& d = device();
    busy = false;
    roomJoined = false;
    // The watchdog counts from the start of every attempt, not from the start of the game.
    watchStart = d.time();
    d.state<GameState>().OfflinePlay = false;
    setStatus(statusLabel, kStatusReconnecting);
    // Comes before connecting, so that a signal raised by the calls below already has its handler.
    subscribe();
    connectToService(d, gameVersion);

    // Already connected (the previous attempt failed its join, or the player was hunted in a room):
    // no new lobby arrival would come, so go there now.
    platform::RoomClient& room = d.room();
    // Handles the states an earlier attempt can leave. In a room, it leaves first; connected but
    // outside the lobby, it asks to join the lobby; already in the lobby, it calls the handler
    // itself. If none applies, the attempt goes on when `joinedLobby` arrives.
    if (room.inRoom()) room.leaveRoom();
    else if (room.state() == platform::ClientState::Connected) room.joinLobby();
    else if (room.inLobby()) lobbyReached();
}

// After 5 s without a decision the scene is loaded again for a new attempt. This does not pass
// through `retry`, so there is no countdown and the failure count stays as it is.
void Respawn::fixedUpdate() {
    if (!watchdogOn || busy) return;
    if (device().time() - watchStart >= kRespawnPatience) {
        device().log().info("not getting anywhere");
        // Keeps later ticks from asking for the scene again before it changes.
        busy = true;
        device().loadScene(kRespawnSceneName);
    }
}

void Respawn::onDestroy() { connections_.clear(); }

void Respawn::subscribe() {
    platform::RoomClient& room = device().room();
    connections_.clear();
    connections_.add(room.joinedLobby().connect([this] { lobbyReached(); }));
    connections_.add(room.joinedRoom().connect([this] {
        platform::Device& dev = device();
        busy = true;
        // A joined room ends the series of failures, so the next loss starts again with a wait of
        // 1 s.
        dev.state<GameState>().reconnectFailures = 0;
        setStatus(statusLabel, kStatusStarting);
        dev.log().info("joined room, loading game level");
        dev.room().setDeliveryPaused(true);
        invoke("DelayedJoin", kWorldDelayAfterJoin);
    }));
    // Failures to join or create a room reload the respawn scene, while a lost or failed
    // connection below goes to the respawning scene.
    auto joinFailed = [this](const std::string& reason) { retry("join room failed: " + reason, kRespawnSceneName); };
    connections_.add(room.joinRoomFailed().connect(joinFailed));
    connections_.add(room.joinRandomFailed().connect(joinFailed));
    connections_.add(room.createRoomFailed().connect(
        [this](const std::string& reason) { retry("create room failed: " + reason, kRespawnSceneName); }));
    connections_.add(room.disconnected().connect(
        [this](const std::string& reason) { retry("connection fail: " + reason, kRespawningSceneName); }));
    connections_.add(room.connectFailed().connect([this](const std::string& reason) {
        retry("could not connect to the room service: " + reason, kRespawningSceneName);
    }));
}

// Reached from the signal, or directly from `start` when the player is already in the lobby.
// Either way the 5 s count anew, and the scan comes after 2 s.
void Respawn::lobbyReached() {
    platform::Device& d = device();
    d.log().info("joined lobby");
    watchStart = d.time();
    setStatus(statusLabel, kStatusEntering);
    invoke("JoinRoomDelay", kScanDelay);
}

// Schedules the next attempt after a failure. One failure may be followed by more signals, such as
// a lost connection after a failed join; `retryPending_` lets the first one count, and the others
// are just logged.
void Respawn::retry(const std::string& logLine, std::string_view scene) {
    platform::Device& d = device();
    d.log().info(logLine);
    busy = true;
    if (retryPending_) return;
    retryPending_ = true;
    std::int32_t& failures = d.state<GameState>().reconnectFailures;
    // Read before the count goes up, so the first failure waits 1 s. With 3 stored failures the
    // wait is 8 s, 4 is stored, and the next failure waits 16 s.
    const float wait = reconnectWait(failures);
    ++failures;
    d.log().info("reconnecting in " + std::to_string(static_cast<std::int32_t>(wait)) + " s");
    // The scene name is copied into a string, because the sequence goes on after this call has
    // returned and must not depend on the caller's view.
    startSequence(retryAfter(wait, std::string(scene)));
}

platform::Sequence Respawn::retryAfter(float wait, std::string scene) {
    // The player sees the seconds count down to the next attempt.
    for (float left = wait; left > 0; left -= 1.0f) {
        // Rounding up keeps the display from reaching 0 early. A wait of 4 s shows 4, 3, 2, 1; one
        // of 2.5 s would show 3, 2, 1 and pause for 1, 1 and 0.5 s.
        setStatus(statusLabel, std::string(kStatusReconnectingIn) + std::to_string(static_cast<std::int32_t>(std::ceil(left))) + " s");
        co_await platform::seconds(std::min(left, 1.0f));
    }
    setStatus(statusLabel, kStatusReconnecting);
    device().loadScene(scene);
}

// Neither `retry` nor the watchdog calls this: reconnection goes on until a room is joined or
// offline play is asked for.
void Respawn::PlayOffline() { beginOfflinePlay(*this, statusLabel, busy); }

void Respawn::DelayedJoin() { enterWorld(device(), busy); }

// Decides on a room as quick play does, but tries the one in "LatestRoom" first. If another is
// joined or created, its name replaces the saved one and becomes the target of the next
// reconnection.
void Respawn::JoinRoomDelay() {
    platform::Device& d = device();
    auto log = [&d](std::string_view line) { d.log().info(line); };
    const std::string room = chooseRejoinRoom(d.room().rooms(), profileOf(d).getText("LatestRoom"), log);
    // As in quick play, this stops the watchdog while the request is pending; from here the
    // signals lead on to the world or to `retry`.
    busy = true;
    if (!room.empty()) {
        joinAndRemember(d, room);
        roomJoined = true;
        return;
    }
    log("finding a new room");
    createGeneratedRoom(d, adjectives);
}

}  // namespace fw::game
