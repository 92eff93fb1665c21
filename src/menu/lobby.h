#pragma once
// The lobby of "Connect": from the main menu's Play button the player either goes online (accepts
// the rules, reaches the lobby, then joins a random room, picks one from the list or creates a named
// one) or straight into an offline world. Every path ends by loading "Main1"; any failure of the
// room service on the way ends in the offline world, never in an error.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamekit/dialog_box.h"
#include "gamekit/gui_transition.h"
#include "menu/main_menu.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/signal.h"
#include "platform/engine/ui.h"

namespace fw::game {

// The tag of the object that carries the menu and the lobby; room-list entries find them through it.
inline constexpr std::string_view kMenuControllerTag = "MenuController";

// How many listed rooms can be chosen from the room list.
inline constexpr std::size_t kListedRoomCapacity = 100;
// Typed room names must be shorter than this many characters.
inline constexpr std::size_t kRoomNameLimit = 20;
// The random join passes by rooms with fewer free places than this.
inline constexpr int kRandomJoinFreePlaces = 3;

// What a room-list entry's label child 1 says: the room name, then "\n Players: 3/12".
std::string roomEntryText(const std::string& roomName, int players, int maxPlayers);
// The player count and maximum read back from an entry's text; nothing when it does not end in them.
struct EntryCount {
    int players;
    int maxPlayers;
};
std::optional<EntryCount> parseRoomEntryText(std::string_view text);

class Connect : public platform::Behaviour<Connect> {
public:
    FW_COMPONENT(Connect)
    static void describe(platform::Operations<Connect>& ops);

    void awake() override;
    void start() override;

    // Set in the scene.
    std::string gameVersion = "v1.0";
    platform::Ref<GUITransition> transition;
    platform::Ref<platform::TextInput> roomNameInput;
    platform::Ref<DialogBox> dialogBox;
    platform::Ref<platform::Label> statusLabel;
    platform::Ref<platform::Object> roomEntryTemplate;  // label children 1 and 2; kept inactive
    platform::Ref<platform::Grid> roomListGrid;
    platform::Ref<MenuController> menuController;
    platform::Ref<platform::Object> animalChooser;

    // State.
    std::string createdRoomName;
    std::int32_t playersOnline = 0;
    std::int32_t joinOnEnter = 0;
    bool roomJoined = false;
    // The names behind the room list's entries, in the order the entries were added, and the entry
    // last clicked. Shared by every entry of the list.
    std::vector<std::string> listedRoomNames;
    std::int32_t selectedRoomIndex = 0;

    void Play();
    void PlayOnline();
    void PlayOnlineAccepted();
    void PlayOffline();
    void JoinRandomRoom();
    void JoinRandomRoomDelay();
    void AdvancedJoin();
    void AdvancedJoinPart2();
    void RoomListDelay();
    void CreateRoom();
    void ChangeRoomName();
    void ShowSelectAnimal();
    void HideSelectAnimal();
    void LeaveLobby();
    void ResetAfterFail();
    void DelayedJoin();

private:
    void setStatus(std::string text);
    void showAnimalChooser(bool shown);
    void checkMenuLocks();
    void giveGeneratedRoomName();
    // Writes the template's labels for one listed room.
    void describeRoomOnTemplate(const std::string& name, int players, int maxPlayers);
    bool passesFilter(std::string_view text) const;
    bool containsBanWord(std::string_view text) const;

    void OnConnectedToMaster();
    void OnJoinedLobby();
    void OnRoomListUpdated();
    void OnJoinedRoom();
    void OnServiceFailed(const std::string& reason);

    platform::ConnectionList connections_;
    bool renaming_ = false;
};

// One entry of the room list: clicking it joins the room it shows, unless that room is full.
class RoomListButtonClick : public platform::Behaviour<RoomListButtonClick> {
public:
    FW_COMPONENT(RoomListButtonClick)
    static void describe(platform::Operations<RoomListButtonClick>& ops);

    void awake() override;

    // Found through the object tagged "MenuController".
    platform::Ref<GUITransition> transition;
    platform::Ref<DialogBox> dialogBox;
    platform::Ref<Connect> lobby;

    void OnClick();

private:
    void findLobby();
};

}  // namespace fw::game
