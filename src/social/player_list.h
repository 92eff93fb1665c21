#pragma once
// The player list on the world manager object: everyone in the room with their hunt level, friend
// requests, friends, and a read-only biography view. Friendship is made by a request and an
// acceptance between two players here, remembered in the profile list "FriendsForever" so friends
// know each other again in any later room. Friends here are the partners of private chat, for which
// the two devices exchange their actor numbers.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gamekit/gui_transition.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/media.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"
#include "platform/room/room_client.h"
#include "platform/engine/signal.h"

namespace fw::game {

class DialogBox;

class Chat;

inline constexpr std::size_t kSlotCount = 50;
inline constexpr std::size_t kFriendStorage = 5000;
// Storing a friend past this many stored names warns that space is running out.
inline constexpr std::size_t kFriendStorageWarning = 4000;

// Per-player data by slot: slot = 1 + the player's position in the room's player list. Slot 0 is
// never a player's.
struct SocialTables {
    std::array<std::string, kSlotCount> incomingRequests{};
    std::array<std::string, kSlotCount> outgoingRequests{};
    std::array<std::string, kSlotCount> requestNotices{};
    std::array<std::array<std::string, 2>, kSlotCount> friendTable{};  // name, actor number as text
    std::array<std::int32_t, kSlotCount> addButtonShown{};

    SocialTables() { addButtonShown.fill(1); }

    // Moves every entry to the slot its player holds now (`slotNames` after a join or a leave) and
    // empties every entry whose player is no longer at that slot. Actor numbers of friends who moved
    // are dropped: they are exchanged again.
    void rekey(const std::array<std::string, kSlotCount>& slotNames);
};

// Puts a name in the first free place of the stored friends; returns how many occupied places at or
// past the warning mark it passed (each warns once). A full list stores nothing.
struct StoreResult {
    bool stored = false;
    int warnings = 0;
};
StoreResult storeFriend(std::vector<std::string>& stored, std::string_view name);
// Frees the first place holding the name; false when none does.
bool forgetFriend(std::vector<std::string>& stored, std::string_view name);

// Which network name is at which slot, shared by everything on one device.
struct PlayerSlots {
    std::array<std::string, kSlotCount> slotNames{};
};

class PlayerList : public platform::Behaviour<PlayerList> {
public:
    FW_COMPONENT(PlayerList)
    static void describe(platform::Operations<PlayerList>& ops);

    PlayerList() = default;
    PlayerList(const PlayerList& other) = default;

    SocialTables tables;
    bool listOpen = false;
    std::array<std::string, 30> bioFields{};

    platform::Ref<platform::Object> playerEntry, friendEntry, requestEntry, partnerEntry;
    platform::Ref<platform::Object> playerGrid, friendGrid, requestGrid, partnerGrid;
    platform::Ref<platform::Object> transition;  // GUITransition
    platform::Ref<platform::AudioSource> requestSound;
    platform::Ref<platform::PanelAnimation> notificationPanel;
    platform::Ref<Chat> chat;
    platform::Ref<DialogBox> dialogBox;
    platform::Ref<platform::Label> bioLabel;
    platform::Ref<platform::Object> listButton;
    platform::Ref<platform::Object> listButtonGroup;
    // The name a friend entry's select button last remembered, and the entry a biography was asked for.
    std::string selectedFriend;
    std::string bioFor;

    void start() override;
    void onDestroy() override;

    void OpenPlayList();
    void ExitPlayList();
    void ViewBio();
    void ShowBio();
    void BackToPlayList();
    void RefreshPlayerList();
    void RestructureArrays();
    void UpdatePlayer();
    void ClearLists(bool keepPartners);
    void CheckExistingFriends();
    void AddFriendSelected(std::string name);
    void FriendRequestAccepted(std::string name);
    void FriendRequestReject(std::string name);
    void FriendRemove(std::string name);
    std::int32_t FindIndex(std::string_view name) const;
    std::string FindLevel(std::string_view name) const;
    void AddToFriendsForever(std::string name);
    void RemoveFromFriendsForever(std::string name);
    void ShowListButton();

    void UpdateID(std::string name, std::int32_t actor);
    void UpdateIDReturn(std::string name, std::int32_t actor);
    void AddFriendSelectedRPC(std::string target, std::string requester);
    void FriendRequestAcceptedRPC(std::string requester, std::string accepter);
    void FriendRequestRejectRPC(std::string requester, std::string rejecter);
    void FriendRemoveRPC(std::string removed, std::string remover);

    // The friends in the room, in slot order (the order of the chat's partner entries).
    std::vector<std::string> friendsPresent() const;
    // A friend's actor number once exchanged, else kNoActor.
    platform::ActorNumber friendActor(std::string_view name) const;
    const std::array<std::string, kSlotCount>& slotNames() const;

private:
    bool offline();
    std::string ownName();
    bool inRoom(std::string_view name) const;
    std::int32_t slotOf(std::string_view name) const;
    void showNotification();
    void sendToAll(std::string_view call, platform::Values args);
    void dialog(std::int32_t kind, std::int32_t icon, const std::string& title, const std::string& subtitle,
                const std::string& body);
    void onPlayersChanged(bool entered, const platform::RoomPlayer& player);
    platform::Object* addEntry(const platform::Ref<platform::Object>& entryTemplate,
                               const platform::Ref<platform::Object>& grid, const std::string& name,
                               const std::string& level);
    GUITransition* panels() const;

    platform::ConnectionList connections_;
};

// Reads the network name of a list entry from the FullName on its "LabelName" child; `from` is the
// entry or anything inside it.
std::string entryName(const platform::Object& from);
PlayerList* playerListFor(const platform::Object& self);

// Buttons on list entries: each acts on the player its entry names.
class AddFriendButtonClick : public platform::Behaviour<AddFriendButtonClick> {
public:
    FW_COMPONENT(AddFriendButtonClick)
    static void describe(platform::Operations<AddFriendButtonClick>& ops);
    void OnClick();
};
class FriendAcceptedButtonClick : public platform::Behaviour<FriendAcceptedButtonClick> {
public:
    FW_COMPONENT(FriendAcceptedButtonClick)
    static void describe(platform::Operations<FriendAcceptedButtonClick>& ops);
    void OnClick();
};
class FriendRejectedButtonClick : public platform::Behaviour<FriendRejectedButtonClick> {
public:
    FW_COMPONENT(FriendRejectedButtonClick)
    static void describe(platform::Operations<FriendRejectedButtonClick>& ops);
    void OnClick();
};
class FriendRemoveClick : public platform::Behaviour<FriendRemoveClick> {
public:
    FW_COMPONENT(FriendRemoveClick)
    static void describe(platform::Operations<FriendRemoveClick>& ops);
    void OnClick();
};
class FriendSelectClick : public platform::Behaviour<FriendSelectClick> {
public:
    FW_COMPONENT(FriendSelectClick)
    static void describe(platform::Operations<FriendSelectClick>& ops);
    void OnClick();
};
class ViewBioButtonClick : public platform::Behaviour<ViewBioButtonClick> {
public:
    FW_COMPONENT(ViewBioButtonClick)
    static void describe(platform::Operations<ViewBioButtonClick>& ops);
    void OnClick();
};

// Lays out the entries of a list grid: each active child, with every widget inside it, moved to
// its cell.
void layoutEntries(platform::Object& grid);
// A copy of an entry template, active, as the last entry of a list grid. The entry's buttons that
// act on the template's own objects act on the copy's.
platform::Object* instantiateEntry(const platform::Object& entryTemplate, platform::Object& grid);
// Empties a list grid at once (the entries leave the grid before they are destroyed).
void emptyGrid(platform::Object& grid);

}  // namespace fw::game
