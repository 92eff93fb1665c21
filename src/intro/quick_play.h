#pragma once
// Getting into a room with no choices on the player's part. `StoryController` ends onboarding: it
// connects, looks for a room with other dinosaurs, makes one when there is none, and plays offline
// when the service does not answer in time. `Respawn` brings a hunted player back: it reconnects,
// prefers the room the player was last in, and starts itself again whenever reconnecting fails.
// Both load "Main1" once a room is joined.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"
#include "platform/engine/signal.h"
#include "platform/engine/ui.h"
#include "platform/room/room_client.h"
#include "social/random_lists.h"

namespace fw::game {

// Which room of the lobby's list a scan joins, or none. A room counts when it is the game's (its
// name ends in "DINO") and not full; "joinable" ones also have at least two free places.
struct RoomChoice {
    std::string room;  // empty: create one
    std::int32_t playersSeen = 0;
};
// Quick play: the first joinable room; `playersSeen` sums the players of every listed room.
RoomChoice chooseQuickPlayRoom(const std::vector<platform::RoomInfo>& rooms,
                               const std::function<void(std::string_view)>& log = {});
// Reconnection: the last room when it is listed and not full, else the first joinable room.
std::string chooseRejoinRoom(const std::vector<platform::RoomInfo>& rooms, const std::string& latestRoom,
                             const std::function<void(std::string_view)>& log = {});

class StoryController : public platform::Behaviour<StoryController> {
public:
    FW_COMPONENT(StoryController)
    static void describe(platform::Operations<StoryController>& ops);

    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;

    // Scene references and state.
    std::string gameVersion = "v1.0";
    platform::Ref<platform::Label> statusLabel;
    platform::Ref<RandomAdjList> adjectives;
    std::int32_t playersOnline = 0;
    bool busy = false;
    bool roomJoined = false;
    float watchStart = 0.0f;
    bool watchdogOn = false;
    platform::Ref<platform::Object> storyIntro;
    // Menu models: the i-th template is placed at the i-th anchor.
    std::vector<std::string> menuModelTemplates;
    std::vector<platform::Ref<platform::Object>> menuModelAnchors;
    platform::Ref<platform::Object> connectingIndicator;
    platform::Ref<platform::Object> hiddenAtStart;

    void dialogPressedCallback();
    void PlayOffline();
    void DelayedJoin();
    void JoinRandomRoomDelay();

private:
    void placeMenuModels();
    void subscribe();
    void fail(const std::string& logLine);

    platform::ConnectionList connections_;
};

class Respawn : public platform::Behaviour<Respawn> {
public:
    FW_COMPONENT(Respawn)
    static void describe(platform::Operations<Respawn>& ops);

    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;

    std::string gameVersion = "v1.0";
    platform::Ref<platform::Label> statusLabel;
    platform::Ref<RandomAdjList> adjectives;
    bool busy = false;
    bool roomJoined = false;
    float watchStart = 0.0f;
    bool watchdogOn = true;

    void PlayOffline();
    void DelayedJoin();
    void JoinRoomDelay();

private:
    void subscribe();
    void lobbyReached();
    void retry(const std::string& logLine, std::string_view scene);
    platform::Sequence retryAfter(float wait, std::string scene);

    platform::ConnectionList connections_;
    // One failure can be reported twice (a failed connection, then its loss): one wait is enough.
    bool retryPending_ = false;
};

// How long reconnection waits before its next attempt after `failures` failed ones in a row: 1 s,
// doubling with each failure, at most 30 s, so a missing service is asked again without end but
// without flooding it.
float reconnectWait(std::int32_t failures);

// The scale a menu model's copy takes by its object name, or none to keep its own.
std::optional<float> menuModelScale(std::string_view objectName);

}  // namespace fw::game
