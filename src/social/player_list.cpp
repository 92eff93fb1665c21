/*
 * Keeps the friendships and requests between the players of a room, draws them as list entries,
 * and passes changes between devices as remote calls. An entry's friend button leads to a method
 * that only sends; the matching RPC method compares both names with its own, changes the tables on
 * the two devices concerned and redraws through RefreshPlayerList. The tables are indexed by room
 * slot, a player's position plus one, so RestructureArrays must move the entries after someone
 * joins or leaves, before they are used again. Friends are also stored in the profile, from which
 * each refresh fills the table.
 */
#include "social/player_list.h"

#include <algorithm>

#include "gamekit/gui_transition.h"
#include "net/network_names.h"
#include "net/remote_calls.h"
#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "profile/device_profile.h"
#include "social/chat.h"
#include "social/full_name.h"
#include "world/game_manager.h"
#include "gamekit/dialog_box.h"
#include "gamekit/game_state.h"

namespace fw::game {

namespace {

using platform::Object;
using platform::Ref;
using platform::Value;

constexpr std::string_view kFriendsForever = "FriendsForever";
constexpr std::string_view kLabelName = "LabelName";
constexpr std::string_view kLevelPrefix = "Level ";
constexpr std::string_view kLevelUnknown = "Level ...";
constexpr std::string_view kPleaseWait = "Please Wait...";
constexpr std::string_view kFriendsTitle = "Friends!";
constexpr std::string_view kTooManyFriends = "You have too many friends!";
constexpr std::string_view kStorageLeft = "You only have storage for 500 more friends!";
constexpr std::int32_t kMessageDialog = 2;
constexpr std::int32_t kFriendsIcon = 3;
constexpr float kPanelDelay = 0.1f;
constexpr float kListButtonHidden = 3.0f;
constexpr float kBioDelay = 1.0f;
// Child 2 has two uses: the level label in player, friend and request entries, and the unread
// marker in partner entries. For that reason partner entries are made with an empty level text.
constexpr std::size_t kLevelChild = 2;
constexpr std::size_t kAddButtonChild = 3;

// The biography's headings, each followed by its field.
constexpr std::string_view kBioHeadings[] = {
    "User Name: ", "\nGender: ", "\nBreed: ", "\nHerd: ", "\n\nHome: ", "\nPersonality: ", "\nFavourite Food: ",
    "\nFavourite Activity: ", "\n\nMother: ", "\nFather: ", "\n\nBrother: ", "\nSister: ", "\nSon: ", "\nDaughter: ",
};

// The panel may be destroyed while the sequence waits, so it is tested after the delay.
platform::Sequence panelInAfter(float delay, Ref<platform::PanelAnimation> panel) {
    co_await platform::seconds(delay);
    if (panel) panel->playIn();
}

void setLabel(Object* o, const std::string& text) {
    if (!o) return;
    if (auto* l = o->get<platform::Label>()) l->text = text;
}

}  // namespace

// --- the tables ----------------------------------------------------------------------------------

void SocialTables::rekey(const std::array<std::string, kSlotCount>& slotNames) {
    // First pass: each name's entries move from their old slot k to its new slot j. Going upwards
    // suits a list that closes up: if A, B and C hold slots 1 to 3 and A leaves, B moves from 2 to
    // 1 before C moves from 3 to 2, so C does not land on an entry that is still needed.
    for (std::size_t j = 0; j < kSlotCount; ++j) {
        const std::string& name = slotNames[j];
        if (name.empty()) continue;
        for (std::size_t k = 0; k < kSlotCount; ++k) {
            for (auto* requests : {&incomingRequests, &outgoingRequests}) {
                if ((*requests)[k] != name) continue;
                (*requests)[j] = name;
                // The flag for the Add button belongs to the player, not the place, so it moves
                // along, and the slot left behind goes back to showing the button.
                addButtonShown[j] = addButtonShown[k];
                if (k != j) {
                    (*requests)[k].clear();
                    addButtonShown[k] = 1;
                }
            }
            if (requestNotices[k] == name) {
                requestNotices[j] = name;
                if (k != j) requestNotices[k].clear();
            }
            if (friendTable[k][0] == name) {
                friendTable[j][0] = name;
                addButtonShown[j] = addButtonShown[k];
                if (k != j) {
                    // A friend who moved tells us its actor number again.
                    friendTable[j][1].clear();
                    friendTable[k] = {};
                    addButtonShown[k] = 1;
                }
            }
        }
    }
    // Second pass: what still stands under a name other than its slot's belongs to someone who has
    // left, and is cleared. It must follow the moves, since before them a player who only changed
    // slots would look just the same.
    for (std::size_t j = 0; j < kSlotCount; ++j) {
        const std::string& name = slotNames[j];
        auto stale = [&](const std::string& entry) { return name.empty() || entry != name; };
        bool emptied = false;
        for (auto* table : {&incomingRequests, &outgoingRequests, &requestNotices}) {
            if (!(*table)[j].empty() && stale((*table)[j])) {
                (*table)[j].clear();
                emptied = true;
            }
        }
        // An actor number without a name counts as stale too, so a half-filled row does not
        // survive.
        if ((!friendTable[j][0].empty() || !friendTable[j][1].empty()) && stale(friendTable[j][0])) {
            friendTable[j] = {};
            emptied = true;
        }
        // A slot that is unused or was just emptied shows the Add button again, ready for whoever
        // takes it next.
        if (name.empty() || emptied) addButtonShown[j] = 1;
    }
}

// Puts the name in the first empty place and counts the occupied places passed from
// kFriendStorageWarning on. If the free place lies three past that mark, warnings is 3. If there
// is no free place, stored keeps its initial value and the list is unchanged.
StoreResult storeFriend(std::vector<std::string>& stored, std::string_view name) {
    StoreResult result;
    // Pads a new or short list with empty places for the loop to find; a longer list is not cut.
    if (stored.size() < kFriendStorage) stored.resize(kFriendStorage);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i].empty()) {
            stored[i] = std::string(name);
            result.stored = true;
            break;
        }
        if (i >= kFriendStorageWarning) ++result.warnings;
    }
    return result;
}

// The place is emptied rather than erased, so the other friends keep their positions and
// storeFriend can fill the gap later. False means nothing changed and nothing needs saving.
bool forgetFriend(std::vector<std::string>& stored, std::string_view name) {
    auto it = std::find(stored.begin(), stored.end(), name);
    if (it == stored.end()) return false;
    it->clear();
    return true;
}

// --- entries -------------------------------------------------------------------------------------

std::string entryName(const Object& from) {
    const Object* entry = &from;
    // The search starts at the button itself and climbs until some level has a name label with a
    // FullName, so a button may sit at any depth inside its entry. Without such a label the result
    // is empty.
    while (entry) {
        if (Object* label = entry->findChild(kLabelName))
            if (auto* full = label->get<FullName>()) return full->fullName;
        entry = entry->parent();
    }
    return {};
}

PlayerList* playerListFor(const Object& self) {
    Object* holder = platform::findTagged(self, kWorldManagerTag);
    return holder ? holder->get<PlayerList>() : nullptr;
}

namespace {
// A template's button may name its own object as the click target. The copy's button is turned to
// the copy, or a click would act on the template; targets on other objects are left alone. Both
// trees are walked side by side, which needs their children to be in the same order.
void repointOwnBindings(Object& copy, const Object& original) {
    for (auto* button : copy.getAll<platform::Button>())
        for (auto& b : button->onClick)
            if (b.target.get() == &original) b.target = copy.ref();
    for (std::size_t i = 0; i < copy.childCount() && i < original.childCount(); ++i)
        repointOwnBindings(*copy.child(i), *original.child(i));
}
}  // namespace

Object* instantiateEntry(const Object& entryTemplate, Object& grid) {
    platform::Scene* scene = grid.scene();
    if (!scene) return nullptr;
    Object& entry = scene->instantiate(entryTemplate, &grid);
    // The template may be kept inactive in the scene, so the copy is switched on explicitly.
    entry.setActive(true);
    repointOwnBindings(entry, entryTemplate);
    return &entry;
}

void emptyGrid(Object& grid) {
    while (grid.childCount() > 0) {
        Object* child = grid.child(grid.childCount() - 1);
        child->setActive(false);
        // The loop ends because detaching takes the child out of the grid's count. It must not
        // depend on destroy doing that at once, and a layout that follows no longer meets the old
        // entries.
        child->setParent(nullptr, false);
        child->destroy();
    }
}

void layoutEntries(Object& grid) {
    auto* g = grid.get<platform::Grid>();
    if (!g) return;
    // A column count of zero or less is treated as one, which keeps the division and remainder
    // below valid.
    const int cols = std::max(1, g->columns);
    int i = 0;
    for (std::size_t c = 0; c < grid.childCount(); ++c) {
        Object* entry = grid.child(c);
        if (!entry->activeSelf()) continue;
        auto* root = entry->get<platform::Widget>();
        const float x = g->rect.x + static_cast<float>(i % cols) * g->cellWidth;
        // Rows are filled from the top edge down. With 2 columns, cells of 100 by 40 and a grid at
        // 0, 0 that is 200 high, the third active entry has i = 2, so it stands in column 0 of row
        // 1, at x = 0 and y = 200 - 80 = 120.
        const float y = g->rect.y + g->rect.height - static_cast<float>(i / cols + 1) * g->cellHeight;
        // The widgets of an entry are shifted by the same distance as its root, which keeps their
        // arrangement. Running the layout again on a placed entry gives a distance of zero. An
        // entry without a root widget stays where it is but still uses up a cell.
        const float dx = root ? x - root->rect.x : 0;
        const float dy = root ? y - root->rect.y : 0;
        std::vector<Object*> pending{entry};
        while (!pending.empty()) {
            Object* o = pending.back();
            pending.pop_back();
            for (auto* w : o->getAll<platform::Widget>()) {
                w->rect.x += dx;
                w->rect.y += dy;
            }
            for (std::size_t k = 0; k < o->childCount(); ++k) pending.push_back(o->child(k));
        }
        ++i;
    }
}

// --- the player list -----------------------------------------------------------------------------

void PlayerList::describe(platform::Operations<PlayerList>& ops) {
    // The remote calls and the delayed calls to ShowListButton and ShowBio use these names as
    // strings, so a name changed here must be changed where it is sent or invoked.
    ops.bind("OpenPlayList", &PlayerList::OpenPlayList);
    ops.bind("ExitPlayList", &PlayerList::ExitPlayList);
    ops.bind("ViewBio", &PlayerList::ViewBio);
    ops.bind("ShowBio", &PlayerList::ShowBio);
    ops.bind("BackToPlayList", &PlayerList::BackToPlayList);
    ops.bind("RefreshPlayerList", &PlayerList::RefreshPlayerList);
    ops.bind("RestructureArrays", &PlayerList::RestructureArrays);
    ops.bind("UpdatePlayer", &PlayerList::UpdatePlayer);
    ops.bind("ClearLists", &PlayerList::ClearLists);
    ops.bind("CheckExistingFriends", &PlayerList::CheckExistingFriends);
    ops.bind("AddFriendSelected", &PlayerList::AddFriendSelected);
    ops.bind("FriendRequestAccepted", &PlayerList::FriendRequestAccepted);
    ops.bind("FriendRequestReject", &PlayerList::FriendRequestReject);
    ops.bind("FriendRemove", &PlayerList::FriendRemove);
    ops.bind("AddToFriendsForever", &PlayerList::AddToFriendsForever);
    ops.bind("RemoveFromFriendsForever", &PlayerList::RemoveFromFriendsForever);
    ops.bind("ShowListButton", &PlayerList::ShowListButton);
    ops.bind("UpdateID", &PlayerList::UpdateID);
    ops.bind("UpdateIDReturn", &PlayerList::UpdateIDReturn);
    ops.bind("AddFriendSelectedRPC", &PlayerList::AddFriendSelectedRPC);
    ops.bind("FriendRequestAcceptedRPC", &PlayerList::FriendRequestAcceptedRPC);
    ops.bind("FriendRequestRejectRPC", &PlayerList::FriendRequestRejectRPC);
    ops.bind("FriendRemoveRPC", &PlayerList::FriendRemoveRPC);

    ops.field("listOpen", &PlayerList::listOpen);
    ops.field("playerEntry", &PlayerList::playerEntry);
    ops.field("friendEntry", &PlayerList::friendEntry);
    ops.field("requestEntry", &PlayerList::requestEntry);
    ops.field("partnerEntry", &PlayerList::partnerEntry);
    ops.field("playerGrid", &PlayerList::playerGrid);
    ops.field("friendGrid", &PlayerList::friendGrid);
    ops.field("requestGrid", &PlayerList::requestGrid);
    ops.field("partnerGrid", &PlayerList::partnerGrid);
    ops.field("transition", &PlayerList::transition);
    ops.field("requestSound", &PlayerList::requestSound);
    ops.field("notificationPanel", &PlayerList::notificationPanel);
    ops.field("chat", &PlayerList::chat);
    ops.field("dialogBox", &PlayerList::dialogBox);
    ops.field("bioLabel", &PlayerList::bioLabel);
    ops.field("listButton", &PlayerList::listButton);
    ops.field("listButtonGroup", &PlayerList::listButtonGroup);
    ops.field("selectedFriend", &PlayerList::selectedFriend);
    ops.field("bioFor", &PlayerList::bioFor);
}

bool PlayerList::offline() { return device().state<GameState>().OfflinePlay || !device().room().inRoom(); }

std::string PlayerList::ownName() { return device().room().localPlayer().networkName; }

const std::array<std::string, kSlotCount>& PlayerList::slotNames() const {
    return device().state<PlayerSlots>().slotNames;
}

void PlayerList::start() {
    tables = SocialTables{};
    if (notificationPanel) notificationPanel->setOut();
    if (device().state<GameState>().OfflinePlay) {
        if (listButtonGroup) listButtonGroup->setActive(false);
        return;
    }
    // The signals are connected before the test for a room, so a list that starts outside one
    // still follows later arrivals.
    auto& room = device().room();
    connections_.add(room.playerEnteredRoom().connect([this](const platform::RoomPlayer& p) { onPlayersChanged(true, p); }));
    connections_.add(room.playerLeftRoom().connect([this](const platform::RoomPlayer& p) { onPlayersChanged(false, p); }));
    if (!room.inRoom()) return;
    RefreshPlayerList();
    RestructureArrays();
}

void PlayerList::onDestroy() { connections_.clear(); }

void PlayerList::onPlayersChanged(bool entered, const platform::RoomPlayer& player) {
    // The tables must match the new slots before RefreshPlayerList runs, because
    // CheckExistingFriends writes by slot and would otherwise write over entries that have not
    // moved yet.
    RestructureArrays();
    if (playerGrid) emptyGrid(*playerGrid);
    RefreshPlayerList();
    if (entered && chat) chat->PlayerJoined(player.networkName);
    if (listButton) listButton->setActive(false);
    invoke("ShowListButton", kListButtonHidden);
}

void PlayerList::ShowListButton() {
    if (listButton) listButton->setActive(true);
}

bool PlayerList::inRoom(std::string_view name) const {
    for (const auto& p : device().room().players())
        if (p.networkName == name) return true;
    return false;
}

// Positions count from 1. A name that is not in the room gives the number of players, which is the
// last player's slot: with three players a stranger gets 3. Callers that write to a slot therefore
// go through slotOf, which tests for presence first.
std::int32_t PlayerList::FindIndex(std::string_view name) const {
    const auto& players = device().room().players();
    for (std::size_t i = 0; i < players.size(); ++i)
        if (players[i].networkName == name) return static_cast<std::int32_t>(i + 1);
    return static_cast<std::int32_t>(players.size());
}

// The slot of a player in the room, or -1: a name that is not here never writes over anyone's slot.
std::int32_t PlayerList::slotOf(std::string_view name) const {
    if (!inRoom(name)) return -1;
    const std::int32_t slot = FindIndex(name);
    return slot > 0 && static_cast<std::size_t>(slot) < kSlotCount ? slot : -1;
}

// There are two kinds of missing level: "?" for a player whose level property is absent or not an
// integer, and an empty text for a name that is not in the room.
std::string PlayerList::FindLevel(std::string_view name) const {
    for (const auto& p : device().room().players()) {
        if (p.networkName != name) continue;
        auto it = p.properties.find(std::string(kPlayerLevelProperty));
        if (it == p.properties.end() || it->second.type() != platform::ValueType::Int) return "?";
        return std::to_string(it->second.as<std::int32_t>());
    }
    return {};
}

// The names come in slot order, the same order in which RefreshPlayerList adds partner entries.
// Chat counts on this to find a friend's entry by position.
std::vector<std::string> PlayerList::friendsPresent() const {
    std::vector<std::string> names;
    for (const auto& row : tables.friendTable)
        if (!row[0].empty()) names.push_back(row[0]);
    return names;
}

platform::ActorNumber PlayerList::friendActor(std::string_view name) const {
    for (const auto& row : tables.friendTable) {
        if (row[0] != name || row[1].empty()) continue;
        // The number is kept as text in the table; text that does not convert counts as no actor
        // instead of letting the exception out.
        try {
            return std::stoi(row[1]);
        } catch (...) {
            return platform::kNoActor;
        }
    }
    return platform::kNoActor;
}

// Turns the stored friends who are in the room into table rows. Only the name is written, so an
// actor number already known for that slot stays. Players beyond the last slot are passed over.
void PlayerList::CheckExistingFriends() {
    const std::vector<std::string> stored = profileOf(device()).getTextArray(kFriendsForever);
    const auto& players = device().room().players();
    for (std::size_t i = 0; i < players.size() && i + 1 < kSlotCount; ++i) {
        for (const auto& name : stored) {
            if (name.empty() || name != players[i].networkName) continue;
            tables.friendTable[i + 1][0] = name;
            tables.addButtonShown[i + 1] = 0;
        }
    }
}

Object* PlayerList::addEntry(const Ref<Object>& entryTemplate, const Ref<Object>& grid, const std::string& name,
                             const std::string& level) {
    if (!entryTemplate || !grid) return nullptr;
    Object* made = instantiateEntry(*entryTemplate, *grid);
    if (!made) return nullptr;
    Object& entry = *made;
    // The label shows the display name while FullName keeps the network name, which entryName
    // reads back when one of the entry's buttons is clicked.
    if (Object* label = entry.findChild(kLabelName)) {
        setLabel(label, displayName(name));
        if (auto* full = label->get<FullName>()) full->fullName = name;
    }
    if (!level.empty()) setLabel(entry.child(kLevelChild), level);
    return &entry;
}

void PlayerList::RefreshPlayerList() {
    // The grids are rebuilt from the tables each time, so an entry must not hold anything that
    // exists nowhere else.
    ClearLists(false);
    CheckExistingFriends();
    const bool over13 = profileOf(device()).getInt("Over13") == 1;
    const std::string me = ownName();
    if (listOpen) {
        const auto& players = device().room().players();
        for (std::size_t i = 0; i < players.size(); ++i) {
            const auto& p = players[i];
            if (p.networkName == me) continue;
            const std::string level = FindLevel(p.networkName);
            // A player who has just arrived may not have a level property yet, and then shows
            // "Level ..." instead of a number.
            Object* entry = addEntry(playerEntry, playerGrid, p.networkName,
                                     level == "?" ? std::string(kLevelUnknown) : std::string(kLevelPrefix) + level);
            // The Add button needs a slot inside the tables and a flag of 1, so it is hidden for
            // friends, for open requests and for players past the last slot. The range is tested
            // before the flag is read.
            const std::size_t slot = i + 1;
            if (entry)
                if (Object* add = entry->child(kAddButtonChild))
                    add->setActive(slot < kSlotCount && tables.addButtonShown[slot] == 1);
        }
        for (const auto& name : tables.incomingRequests)
            if (!name.empty()) addEntry(requestEntry, requestGrid, name, std::string(kLevelPrefix) + FindLevel(name));
    }
    if (over13) {
        // The public conversation's entry: its label is the key itself, not a player's name.
        if (Object* everyone = addEntry(partnerEntry, partnerGrid, std::string(kEveryone), {})) {
            // addEntry has put a display name on the label, but ChatTargetSelect compares the
            // label text with the key, so the key is written over it.
            setLabel(everyone->findChild(kLabelName), std::string(kEveryone));
            if (Object* marker = everyone->child(kLevelChild)) marker->setActive(false);
        }
    }
    // Friends become chat partners in the list only while no overlay is open and the player is
    // over 13. They follow the public entry, which puts friend number i, counted from 0, at child
    // i + 1.
    const bool nothingOpen = device().state<GameState>().OverlayState == Overlay::None;
    for (const auto& row : tables.friendTable) {
        if (row[0].empty()) continue;
        if (listOpen) addEntry(friendEntry, friendGrid, row[0], std::string(kLevelPrefix) + FindLevel(row[0]));
        if (nothingOpen && over13)
            if (Object* entry = addEntry(partnerEntry, partnerGrid, row[0], {}))
                if (Object* marker = entry->child(kLevelChild)) marker->setActive(false);
    }
    // The layout comes last because a cell depends on how many active entries stand before it.
    for (const auto& grid : {playerGrid, requestGrid, friendGrid, partnerGrid})
        if (grid) layoutEntries(*grid);
}

void PlayerList::RestructureArrays() {
    auto& slots = device().state<PlayerSlots>().slotNames;
    // The names are rebuilt from nothing, so a slot given up by a leaver ends up empty. Slot 0
    // stays empty as well, since positions start at 1.
    slots = {};
    const auto& players = device().room().players();
    for (std::size_t i = 0; i < players.size() && i + 1 < kSlotCount; ++i) slots[i + 1] = players[i].networkName;
    tables.rekey(slots);
    // rekey drops the actor number of a friend who changed slots. Announcing our own number makes
    // the friends' devices answer with theirs, which fills the gap again.
    if (!offline())
        sendToAll("UpdateID", {Value(ownName()), Value(device().room().localPlayer().actor)});
}

void PlayerList::UpdatePlayer() {
    if (playerGrid) emptyGrid(*playerGrid);
    RefreshPlayerList();
}

// keepPartners spares the chat's partner list when only the three grids of the player list have to
// go.
void PlayerList::ClearLists(bool keepPartners) {
    for (const auto& grid : {playerGrid, requestGrid, friendGrid})
        if (grid) emptyGrid(*grid);
    if (!keepPartners && partnerGrid) emptyGrid(*partnerGrid);
}

void PlayerList::dialog(std::int32_t kind, std::int32_t icon, const std::string& title, const std::string& subtitle,
                       const std::string& body) {
    // Without an assigned box the one that DialogBox::of finds is used; if that gives none either,
    // the message is dropped.
    DialogBox* box = dialogBox ? dialogBox.get() : DialogBox::of(object());
    if (box) box->DialogShow(kind, icon, title, subtitle, body);
}

void PlayerList::sendToAll(std::string_view call, platform::Values args) {
    if (offline()) return;
    sendRemoteCall(device().room(), call, args, kWorldManagerView, device().log());
}

void PlayerList::showNotification() {
    if (!notificationPanel) return;
    // The panel object is switched on before its animation is due, as it may have been inactive
    // until now.
    notificationPanel->object().setActive(true);
    startSequence(panelInAfter(kPanelDelay, notificationPanel));
}

// Nothing is recorded here. The tables change when the call arrives, where the requester's branch
// of the RPC method notes the request as sent.
void PlayerList::AddFriendSelected(std::string name) { sendToAll("AddFriendSelectedRPC", {Value(name), Value(ownName())}); }

void PlayerList::FriendRequestAccepted(std::string name) {
    sendToAll("FriendRequestAcceptedRPC", {Value(name), Value(ownName())});
}

void PlayerList::FriendRequestReject(std::string name) { sendToAll("FriendRequestRejectRPC", {Value(name), Value(ownName())}); }

void PlayerList::FriendRemove(std::string name) { sendToAll("FriendRemoveRPC", {Value(name), Value(ownName())}); }

void PlayerList::AddToFriendsForever(std::string name) {
    Profile profile = profileOf(device());
    std::vector<std::string> stored = profile.getTextArray(kFriendsForever);
    const StoreResult result = storeFriend(stored, name);
    for (int i = 0; i < result.warnings; ++i)
        dialog(kMessageDialog, kFriendsIcon, std::string(kFriendsTitle), std::string(kTooManyFriends),
                   std::string(kStorageLeft));
    profile.setTextArray(kFriendsForever, stored);
}

void PlayerList::RemoveFromFriendsForever(std::string name) {
    Profile profile = profileOf(device());
    std::vector<std::string> stored = profile.getTextArray(kFriendsForever);
    // The profile is written only if the name was found in it.
    if (forgetFriend(stored, name)) profile.setTextArray(kFriendsForever, stored);
}

// The two names decide the role: the one asked records an incoming request and is notified, and
// the one who asked records an outgoing request. Other devices do nothing, nor does a player who
// names themselves. Both sides hide the Add button, and a name without a slot leaves the tables
// untouched.
void PlayerList::AddFriendSelectedRPC(std::string target, std::string requester) {
    const std::string me = ownName();
    if (target == me && requester != me) {
        const std::int32_t slot = slotOf(requester);
        if (slot < 0) return;
        tables.incomingRequests[static_cast<std::size_t>(slot)] = requester;
        tables.requestNotices[static_cast<std::size_t>(slot)] = requester;
        tables.addButtonShown[static_cast<std::size_t>(slot)] = 0;
        showNotification();
        if (requestSound) requestSound->play();
        RefreshPlayerList();
    } else if (requester == me && target != me) {
        const std::int32_t slot = slotOf(target);
        if (slot < 0) return;
        tables.outgoingRequests[static_cast<std::size_t>(slot)] = target;
        tables.addButtonShown[static_cast<std::size_t>(slot)] = 0;
        RefreshPlayerList();
    }
}

void PlayerList::FriendRequestAcceptedRPC(std::string requester, std::string accepter) {
    const std::string me = ownName();
    if (requester == me && accepter != me) {
        // Only a player this device asked can make itself our friend.
        if (std::find(tables.outgoingRequests.begin(), tables.outgoingRequests.end(), accepter) ==
            tables.outgoingRequests.end()) {
            device().log().warning("PlayerList: an acceptance from " + accepter + ", who was never asked, was ignored.");
            return;
        }
        const std::int32_t slot = slotOf(accepter);
        if (slot < 0) return;
        tables.friendTable[static_cast<std::size_t>(slot)][0] = accepter;
        showNotification();
        // The friend is stored before the refresh, because CheckExistingFriends takes friends from
        // the profile and hides their Add button.
        AddToFriendsForever(accepter);
        RefreshPlayerList();
    } else if (accepter == me && requester != me) {
        // The request is cleared before the slot is looked up, so it goes away even if the
        // requester has left the room by now. In that case no friendship is made.
        for (auto& r : tables.incomingRequests)
            if (r == requester) r.clear();
        const std::int32_t slot = slotOf(requester);
        if (slot < 0) return;
        tables.friendTable[static_cast<std::size_t>(slot)][0] = requester;
        AddToFriendsForever(requester);
        RefreshPlayerList();
        // Our number is announced only after the row exists: the friend answers with
        // UpdateIDReturn, which writes into a row that already carries the name.
        sendToAll("UpdateID", {Value(me), Value(device().room().localPlayer().actor)});
    }
}

void PlayerList::FriendRequestRejectRPC(std::string requester, std::string rejecter) {
    const std::string me = ownName();
    if (rejecter == me && requester != me) {
        // Requests in both directions are cleared, in case the two had asked each other, and the
        // Add button comes back.
        for (std::size_t k = 0; k < kSlotCount; ++k) {
            if (tables.incomingRequests[k] != requester) continue;
            tables.incomingRequests[k].clear();
            tables.outgoingRequests[k].clear();
            tables.addButtonShown[k] = 1;
        }
        RefreshPlayerList();
    } else if (requester == me && rejecter != me) {
        // The request stays on record here: no second request to this player while both stay.
        RefreshPlayerList();
    }
}

void PlayerList::FriendRemoveRPC(std::string removed, std::string remover) {
    const std::string me = ownName();
    // The removal counts for both players: each takes the other as the friend to drop, and devices
    // that are neither of the two return.
    std::string other;
    if (removed == me && remover != me) other = remover;
    else if (remover == me && removed != me) other = removed;
    else return;
    for (std::size_t k = 0; k < kSlotCount; ++k) {
        if (tables.friendTable[k][0] != other) continue;
        tables.friendTable[k] = {};
        tables.addButtonShown[k] = 1;
    }
    // This has to come before the refresh, since CheckExistingFriends would otherwise read the
    // friend from the profile and put the row straight back.
    RemoveFromFriendsForever(other);
    RefreshPlayerList();
}

// Saves the number if the sender is a friend here and answers with our own, as the sender may have
// lost it when the slots moved. Names that are not in the friend table get no answer.
void PlayerList::UpdateID(std::string name, std::int32_t actor) {
    const std::string me = ownName();
    for (auto& row : tables.friendTable) {
        if (row[0].empty() || row[0] != name) continue;
        row[1] = std::to_string(actor);
        sendToAll("UpdateIDReturn", {Value(me), Value(device().room().localPlayer().actor)});
    }
}

// Takes the number without answering. A reply from here would set two friends' devices answering
// each other without end.
void PlayerList::UpdateIDReturn(std::string name, std::int32_t actor) {
    for (auto& row : tables.friendTable)
        if (!row[0].empty() && row[0] == name) row[1] = std::to_string(actor);
}

GUITransition* PlayerList::panels() const { return transition ? transition->get<GUITransition>() : nullptr; }

void PlayerList::OpenPlayList() {
    if (notificationPanel) notificationPanel->setOut();
    // The overlay state and listOpen are both read by RefreshPlayerList, so they are set before it
    // runs.
    device().state<GameState>().OverlayState = Overlay::List;
    if (GUITransition* t = panels()) t->Trans<13, 2>();
    if (listButtonGroup) listButtonGroup->setActive(false);
    listOpen = true;
    RefreshPlayerList();
}

void PlayerList::ExitPlayList() {
    if (notificationPanel) notificationPanel->setOut();
    // The overlay is cleared first so that the refresh puts the friends back into the chat's
    // partner list.
    device().state<GameState>().OverlayState = Overlay::None;
    RefreshPlayerList();
    if (listButtonGroup) listButtonGroup->setActive(true);
    if (GUITransition* t = panels()) t->Trans<2, 1>();
    // The refresh may have filled the player, request and friend grids too. They are emptied
    // again, while the partner list it has just built stays.
    ClearLists(true);
}

// Shows a waiting text and leaves the real one to ShowBio a second later. The grids of the list
// are emptied meanwhile, and BackToPlayList fills them again.
void PlayerList::ViewBio() {
    if (notificationPanel) notificationPanel->setOut();
    ClearLists(true);
    if (GUITransition* t = panels()) t->Trans<2, 5>();
    if (bioLabel) bioLabel->text = std::string(kPleaseWait);
    invoke("ShowBio", kBioDelay);
}

void PlayerList::ShowBio() {
    if (!bioLabel) return;
    std::string text;
    // Heading i goes with bioFields[i], so the fields must be at least as many as the headings and
    // in the same order. Field 0, the user name, is set by ViewBioButtonClick.
    for (std::size_t i = 0; i < std::size(kBioHeadings); ++i) text += std::string(kBioHeadings[i]) + bioFields[i];
    bioLabel->text = text;
    // The typewriter is restarted only after the new text is on the label, so that it runs over
    // the biography and not the waiting text.
    if (auto* typewriter = bioLabel->object().get<platform::Typewriter>()) typewriter->restart();
}

void PlayerList::BackToPlayList() {
    if (GUITransition* t = panels()) t->Trans<5, 2>();
    if (notificationPanel) notificationPanel->setOut();
    // As in OpenPlayList, the overlay state must be set before the refresh; only the panel
    // transition differs, since the player comes from the biography.
    device().state<GameState>().OverlayState = Overlay::List;
    if (listButtonGroup) listButtonGroup->setActive(false);
    listOpen = true;
    RefreshPlayerList();
}

// --- entry buttons -------------------------------------------------------------------------------

#define FW_ENTRY_BUTTON(Class, body)                                                      \
    void Class::describe(platform::Operations<Class>& ops) { ops.bind("OnClick", &Class::OnClick); } \
    void Class::OnClick() {                                                                \
        PlayerList* list = playerListFor(object());                                        \
        if (!list) return;                                                                 \
        const std::string name = entryName(object());                                      \
        body;                                                                              \
    }

// Entries are created while the game runs, so a button finds the list by tag and its player by
// climbing to the name label when it is clicked. The first four hand the name to a method that
// sends a remote call; the last two only note the choice for later use. A body may hold several
// statements separated by semicolons, but a comma outside parentheses would end the macro
// argument.
FW_ENTRY_BUTTON(AddFriendButtonClick, list->AddFriendSelected(name))
FW_ENTRY_BUTTON(FriendAcceptedButtonClick, list->FriendRequestAccepted(name))
FW_ENTRY_BUTTON(FriendRejectedButtonClick, list->FriendRequestReject(name))
FW_ENTRY_BUTTON(FriendRemoveClick, list->FriendRemove(name))
FW_ENTRY_BUTTON(FriendSelectClick, list->selectedFriend = name)
FW_ENTRY_BUTTON(ViewBioButtonClick, list->bioFor = name; list->bioFields[0] = displayName(name))

#undef FW_ENTRY_BUTTON

}  // namespace fw::game
