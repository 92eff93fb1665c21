/*
 * Takes the player from the menu into the world: offline, through a room picked automatically,
 * through a room chosen from a list, or through a new one. Connect subscribes to the room
 * service's signals in awake; buttons and signals then move the menu panels and often invoke a
 * bound method by name after a delay. Online entry runs from the accepted terms through connecting
 * and the lobby to a join or a creation, and OnJoinedRoom then schedules the world scene. Failures
 * reported by the service lead to offline play. RoomListButtonClick turns an entry's position in
 * the grid into an index in listedRoomNames, so entries and names must keep the same order.
 */
#include "menu/lobby.h"

#include <charconv>

#include "gamekit/game_state.h"
#include "net/network_names.h"
#include "platform/engine/device.h"
#include "platform/engine/text.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/room/room_client.h"
#include "profile/device_profile.h"
#include "social/device_word_lists.h"
#include "social/random_words.h"

namespace fw::game {

namespace {

// --- texts shown to the player -----------------------------------------------------------------------

constexpr std::string_view kTermsTitle = "Terms";
constexpr std::string_view kTermsSubtitle = "Don't get Banned. You agree to:";
constexpr std::string_view kTermsBody =
    "- NOT use offensive or adult language\n- Get parent's permission before playing online and chatting\n- Not "
    "reveal or ask for any personal information\n- Not alter game files\nWe will ban players not following the "
    "rules.";
constexpr std::string_view kConnecting = "Please wait... Connecting";
constexpr std::string_view kOnline = "You are Online. Join a room or create your own.";
constexpr std::string_view kChooseRoom = "Choose a Room to Play in";
constexpr std::string_view kCreatedPrefix = "Created room with name: ";
constexpr std::string_view kCreatedSuffix = ". Joining now.";
constexpr std::string_view kSorry = "Sorry!";
constexpr std::string_view kBannedSubtitle = "You have been banned";
constexpr std::string_view kBannedBody =
    "You tried to use adult language. You can no longer chat or create rooms until we reverse your ban. If you "
    "think you were banned by mistake please e-mail us. You next ban will be a lifetime ban.";
constexpr std::string_view kBadNameSubtitle = "Can not use that name";
constexpr std::string_view kBadNameSuffix = " is too long,\nor not allowed.";
constexpr std::string_view kFullSubtitle = "Room is full";
constexpr std::string_view kFullBody = "Join another room or create your own.";
// Written by roomEntryText and searched for by parseRoomEntryText; sharing the constant keeps the
// two in step.
constexpr std::string_view kPlayersPart = "\n Players: ";

constexpr std::int32_t kTermsIcon = 3;
constexpr std::int32_t kSorryIcon = 1;

// --- timings (seconds) ---------------------------------------------------------------------------

constexpr float kOfflineJoinDelay = 2.0f;
constexpr float kRandomJoinDelay = 2.0f;
constexpr float kAdvancedDelay = 2.0f;
constexpr float kRoomListDelay = 1.0f;
constexpr float kRoomJoinedDelay = 0.5f;

constexpr std::string_view kMenuScene = "Connect";
constexpr std::string_view kWorldScene = "Main1";

// A room-list entry's labels.
constexpr std::size_t kEntryTextChild = 1;
constexpr std::size_t kEntryExtraChild = 2;

// Null when the entry has too few children, so callers test the result before they touch the text.
platform::Label* labelOfChild(platform::Object& entry, std::size_t child) {
    if (child >= entry.childCount()) return nullptr;
    return entry.child(child)->get<platform::Label>();
}

// Hands the name generator the device's random source as a callback, so the generator itself needs
// no device.
std::string generatedRoomNameOf(platform::Device& device) {
    return generatedRoomName([&device](std::int32_t min, std::int32_t maxExclusive) {
        return device.random().range(min, maxExclusive);
    });
}

// Accepts the text only when all of it is one int: "12" gives 12, while "", "12a", " 12" and a
// number beyond int's range give none. A leading minus is accepted, so "-3" gives -3.
std::optional<int> parseCount(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports success even when it stops early, as at the "a" of "12a"; comparing `end`
    // with the end of the text is what rejects leftovers.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

// The label is also data: OnClick reads the counts back out of it, so its format may change only
// together with parseRoomEntryText. "Rex", 3 and 10 give "Rex", a line break, then " Players:
// 3/10".
std::string roomEntryText(const std::string& roomName, int players, int maxPlayers) {
    return roomName + std::string(kPlayersPart) + std::to_string(players) + "/" + std::to_string(maxPlayers);
}

// Undoes roomEntryText for the counts alone: a label ending in " Players: 3/10" gives {3, 10}. A
// missing marker, a missing slash or an unreadable number on either side gives none.
std::optional<EntryCount> parseRoomEntryText(std::string_view text) {
    // From the end: a room name may itself contain anything.
    const auto at = text.rfind(kPlayersPart);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view counts = text.substr(at + kPlayersPart.size());
    const auto slash = counts.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    auto players = parseCount(counts.substr(0, slash));
    auto maxPlayers = parseCount(counts.substr(slash + 1));
    if (!players || !maxPlayers) return std::nullopt;
    return EntryCount{*players, *maxPlayers};
}

// --- Connect -----------------------------------------------------------------------------------------

void Connect::describe(platform::Operations<Connect>& ops) {
    ops.field("gameVersion", &Connect::gameVersion);
    ops.field("transition", &Connect::transition);
    ops.field("roomNameInput", &Connect::roomNameInput);
    ops.field("dialogBox", &Connect::dialogBox);
    ops.field("statusLabel", &Connect::statusLabel);
    ops.field("createdRoomName", &Connect::createdRoomName);
    ops.field("roomEntryTemplate", &Connect::roomEntryTemplate);
    ops.field("roomListGrid", &Connect::roomListGrid);
    ops.field("playersOnline", &Connect::playersOnline);
    ops.field("menuController", &Connect::menuController);
    ops.field("animalChooser", &Connect::animalChooser);
    ops.field("joinOnEnter", &Connect::joinOnEnter);
    ops.field("roomJoined", &Connect::roomJoined);
    ops.field("selectedRoomIndex", &Connect::selectedRoomIndex);

    // invoke and cancelInvoke refer to methods by these strings, so a name changed here must also
    // change where it is passed, as "DelayedJoin" is in PlayOffline and OnJoinedRoom.
    ops.bind("Play", &Connect::Play);
    ops.bind("PlayOnline", &Connect::PlayOnline);
    ops.bind("PlayOnlineAccepted", &Connect::PlayOnlineAccepted);
    ops.bind("PlayOffline", &Connect::PlayOffline);
    ops.bind("JoinRandomRoom", &Connect::JoinRandomRoom);
    ops.bind("JoinRandomRoomDelay", &Connect::JoinRandomRoomDelay);
    ops.bind("AdvancedJoin", &Connect::AdvancedJoin);
    ops.bind("AdvancedJoinPart2", &Connect::AdvancedJoinPart2);
    ops.bind("RoomListDelay", &Connect::RoomListDelay);
    ops.bind("CreateRoom", &Connect::CreateRoom);
    ops.bind("ChangeRoomName", &Connect::ChangeRoomName);
    ops.bind("ShowSelectAnimal", &Connect::ShowSelectAnimal);
    ops.bind("HideSelectAnimal", &Connect::HideSelectAnimal);
    ops.bind("LeaveLobby", &Connect::LeaveLobby);
    ops.bind("ResetAfterFail", &Connect::ResetAfterFail);
    ops.bind("DelayedJoin", &Connect::DelayedJoin);
}

void Connect::awake() {
    platform::Device& d = device();
    // OnJoinedRoom goes on to the world only while this is 1.
    joinOnEnter = 1;
    d.state<GameState>().OfflinePlay = false;
    // Drops any earlier connection before the handlers below are attached, so a loss reported
    // during this call cannot reach OnServiceFailed and start offline play.
    d.room().disconnect();

    auto& room = d.room();
    // The handlers capture `this`, so the subscriptions are kept in connections_ and must not
    // outlive the component.
    connections_.add(room.connectedToMaster().connect([this] { OnConnectedToMaster(); }));
    connections_.add(room.joinedLobby().connect([this] { OnJoinedLobby(); }));
    connections_.add(room.roomListUpdated().connect([this] { OnRoomListUpdated(); }));
    connections_.add(room.joinedRoom().connect([this] { OnJoinedRoom(); }));
    // These five signals pass a reason string and end the same way, in offline play, so one
    // handler serves them all.
    for (auto* failure : {&room.connectFailed(), &room.disconnected(), &room.createRoomFailed(), &room.joinRoomFailed(),
                          &room.joinRandomFailed()})
        connections_.add(failure->connect([this](const std::string& reason) { OnServiceFailed(reason); }));
}

void Connect::start() {
    roomJoined = false;
    // CreateRoom does nothing with an empty name, and JoinRandomRoomDelay may call it without the
    // player having typed one, so the input is filled from the start.
    giveGeneratedRoomName();
}

// --- the ways into the world ---------------------------------------------------------------------------

void Connect::Play() {
    if (profileOf(device()).getInt("OnlineMode") == 1) PlayOnline();
    else PlayOffline();
}

// Starts no connection: it shows the terms and leaves connecting to PlayOnlineAccepted.
void Connect::PlayOnline() {
    showAnimalChooser(false);
    device().state<GameState>().OfflinePlay = false;
    if (transition) transition->Out<2>();
    if (dialogBox)
        dialogBox->show(DialogKind::LongChoice, kTermsIcon, std::string(kTermsTitle), std::string(kTermsSubtitle),
                        std::string(kTermsBody));
}

void Connect::PlayOnlineAccepted() {
    platform::Device& d = device();
    showAnimalChooser(false);
    if (transition) transition->In<5>();
    setStatus(std::string(kConnecting));
    d.state<GameState>().OfflinePlay = false;

    Profile profile = profileOf(d);
    const std::string name = networkName(profile.getText("ID"), profile.getText("PlayerName"));
    auto& room = d.room();
    // Set before connecting: nothing here asks for the lobby explicitly, yet the menu moves on
    // only in OnJoinedLobby.
    room.setAutoJoinLobby(true);
    // A repeated call while connected or still connecting must not open a second connection. The
    // name is set again below in either case, so a changed PlayerName is taken up without
    // reconnecting.
    if (!room.isConnected() && room.state() != platform::ClientState::Connecting) room.connect(gameVersion, name);
    room.setNetworkName(name);
}

void Connect::PlayOffline() {
    showAnimalChooser(false);
    device().state<GameState>().OfflinePlay = true;
    if (transition) transition->Trans<2, 6>();
    checkMenuLocks();
    // Several failures may arrive in a row, each calling this method through OnServiceFailed.
    // Dropping the pending load first leaves a single one, 2 s after the last call; it also
    // replaces a load that OnJoinedRoom had scheduled.
    cancelInvoke("DelayedJoin");
    invoke("DelayedJoin", kOfflineJoinDelay);
}

void Connect::JoinRandomRoom() {
    if (transition) transition->Trans<11, 6>();
    invoke("JoinRandomRoomDelay", kRandomJoinDelay);
}

// Takes the first room in list order that passes the word filter, belongs to the game and has
// enough free places. With no such room it falls back to CreateRoom, which uses the name standing
// in the input.
void Connect::JoinRandomRoomDelay() {
    platform::Device& d = device();
    // A copy: joining changes nothing in the list, but a refresh may arrive later in this frame.
    const std::vector<platform::RoomInfo> rooms = d.room().rooms();
    bool joined = false;
    for (const auto& room : rooms) {
        if (!passesFilter(room.name)) continue;
        playersOnline += room.players;
        describeRoomOnTemplate(room.name, room.players, room.maxPlayers);
        // Skips rooms with fewer than kRandomJoinFreePlaces free places. For a value of 2 and a
        // limit of 10 the bound is 10 - 1 = 9: 8 players pass, 9 do not.
        if (room.players >= room.maxPlayers - (kRandomJoinFreePlaces - 1) || !isGameRoom(room.name)) continue;
        d.room().joinRoom(room.name);
        // Stored when the join is requested, not when it succeeds, so after a failed join
        // LatestRoom still names this room.
        profileOf(d).setText("LatestRoom", room.name);
        roomJoined = true;
        joined = true;
        break;
    }
    // A listed room may show nobody in it (the list lags behind the rooms): a join is still a join,
    // and creating a room as well would send the player two ways at once.
    if (!joined) CreateRoom();
}

void Connect::AdvancedJoin() {
    if (transition) transition->Trans<11, 4>();
    // This wait of 2 s is longer than the 1 s before RoomListDelay, so a list reported as the
    // button is pressed is counted before AdvancedJoinPart2 looks at playersOnline.
    invoke("AdvancedJoinPart2", kAdvancedDelay);
}

void Connect::AdvancedJoinPart2() {
    // With no players counted there is nobody to join, so a room is made at once; otherwise the
    // panel stays open for the player to choose.
    if (playersOnline == 0) CreateRoom();
}

// Rebuilds the list from scratch: old entries are retired, names and count reset, then each game
// room that passes the filter and has a free place gets an entry. The n-th active entry, counted
// from 0, must have its room name at listedRoomNames[n], because OnClick finds the room that way.
void Connect::RoomListDelay() {
    setStatus(std::string(kChooseRoom));
    if (roomListGrid) {
        platform::Object& grid = roomListGrid->object();
        // Deactivated as well: they leave only at the end of the frame, and must hold no place till then.
        for (std::size_t i = 0; i < grid.childCount(); ++i) {
            grid.child(i)->setActive(false);
            grid.child(i)->destroy();
        }
    }
    // An empty string marks a slot without a room, which OnClick refuses.
    listedRoomNames.assign(kListedRoomCapacity, std::string());
    playersOnline = 0;

    std::size_t listed = 0;
    const std::vector<platform::RoomInfo> rooms = device().room().rooms();
    for (const auto& room : rooms) {
        if (!passesFilter(room.name)) continue;
        const bool ours = isGameRoom(room.name);
        // Added before the check for space, so players in full rooms count although those rooms
        // get no entry.
        if (ours) playersOnline += room.players;
        // Must come before instantiate: the entry is a copy of the template and takes its texts
        // from there, as nothing writes to the copy's labels afterwards.
        describeRoomOnTemplate(room.name, room.players, room.maxPlayers);
        if (room.players >= room.maxPlayers || !ours || !roomEntryTemplate || !roomListGrid) continue;
        platform::Scene* scene = object().scene();
        if (!scene) continue;
        platform::Object& entry = scene->instantiate(*roomEntryTemplate, &roomListGrid->object());
        // OnClick counts only active siblings, so an entry left inactive would shift the index of
        // those after it.
        entry.setActive(true);
        roomListGrid->reposition();
        // Entries beyond the capacity are still shown but have no name stored, and OnClick turns
        // them down.
        if (listed < kListedRoomCapacity) listedRoomNames[listed] = room.name;
        ++listed;
    }
}

// A ban word brings the ban message and sets Over13 to 0; an acceptable name creates the room;
// other text brings the bad-name message. Both refusals run on to the end, where a generated name
// replaces the typed one.
void Connect::CreateRoom() {
    platform::Device& d = device();
    const std::string typed = roomNameInput ? roomNameInput->text() : std::string();
    Profile profile = profileOf(d);

    // Tested before length and filter, so a ban word has its consequence even in a text that would
    // be refused anyway.
    if (containsBanWord(typed)) {
        if (dialogBox)
            dialogBox->show(DialogKind::Message, kSorryIcon, std::string(kSorry), std::string(kBannedSubtitle),
                            std::string(kBannedBody));
        // Withdraws open chat and free room names.
        profile.setInt("Over13", 0);
    } else if (platform::characterCount(typed) < kRoomNameLimit && passesFilter(typed)) {
        // Nothing is created for an empty input, and no message appears.
        if (typed.empty()) return;
        // Added after the checks, so the length limit covers only what was typed.
        const std::string name = typed + std::string(kRoomSuffix);
        setStatus(std::string(kCreatedPrefix) + name + std::string(kCreatedSuffix));
        if (transition) transition->Trans<4, 6>();
        d.room().createRoom(name, platform::RoomOptions{platform::kMaxPlayersPerRoom, true, true});
        createdRoomName = name;
        profile.setText("LatestRoom", name);
        return;
    } else if (dialogBox) {
        dialogBox->show(DialogKind::Message, kSorryIcon, std::string(kSorry), std::string(kBadNameSubtitle),
                        typed + std::string(kBadNameSuffix));
    }
    giveGeneratedRoomName();
}

void Connect::ChangeRoomName() {
    // Replacing the text fires the input's change binding, which lands here again.
    if (renaming_ || profileOf(device()).getInt("Over13") != 0) return;
    // While Over13 is 0, any edit is overwritten with a generated name, so typed text never stays
    // in the input. With another value the edit is kept.
    giveGeneratedRoomName();
}

void Connect::ShowSelectAnimal() { showAnimalChooser(true); }
void Connect::HideSelectAnimal() { showAnimalChooser(false); }

void Connect::LeaveLobby() { device().room().disconnect(); }

void Connect::ResetAfterFail() { device().loadScene(std::string(kMenuScene)); }

void Connect::DelayedJoin() {
    platform::Device& d = device();
    // Has to run before loadScene, while the active scene is still the one being left. FirstPass
    // stays untouched when the world is loaded from a scene other than the menu.
    if (d.activeScene() && d.activeScene()->name() == kMenuScene) profileOf(d).setInt("FirstPass", 0);
    d.loadScene(std::string(kWorldScene));
}

// --- what the room service reports ---------------------------------------------------------------------

void Connect::OnConnectedToMaster() { setStatus(std::string(kOnline)); }

void Connect::OnJoinedLobby() {
    device().log().info("joined lobby");
    if (transition) transition->Trans<5, 11>();
}

// Updates may come close together; RoomListDelay clears entries and count before it fills them, so
// repeated runs do not add up.
void Connect::OnRoomListUpdated() { invoke("RoomListDelay", kRoomListDelay); }

void Connect::OnJoinedRoom() {
    // The world takes the room's messages once it has loaded.
    device().room().setDeliveryPaused(true);
    checkMenuLocks();
    if (joinOnEnter == 1) invoke("DelayedJoin", kRoomJoinedDelay);
}

void Connect::OnServiceFailed(const std::string& reason) {
    device().log().info("Room service failed (" + reason + "): playing offline.");
    PlayOffline();
}

// --- helpers -------------------------------------------------------------------------------------------

void Connect::setStatus(std::string text) {
    if (statusLabel) statusLabel->text = std::move(text);
}

void Connect::showAnimalChooser(bool shown) {
    if (animalChooser) animalChooser->setActive(shown);
}

void Connect::checkMenuLocks() {
    if (menuController) menuController->CheckLocksForce();
}

void Connect::giveGeneratedRoomName() {
    if (!roomNameInput) return;
    // Raised only around setText, whose change binding calls ChangeRoomName before it returns.
    // Without the flag, an Over13 of 0 would make the two methods call each other without end.
    renaming_ = true;
    roomNameInput->setText(generatedRoomNameOf(device()));
    renaming_ = false;
}

void Connect::describeRoomOnTemplate(const std::string& name, int players, int maxPlayers) {
    if (!roomEntryTemplate) return;
    if (auto* extra = labelOfChild(*roomEntryTemplate, kEntryExtraChild)) extra->text.clear();
    if (auto* text = labelOfChild(*roomEntryTemplate, kEntryTextChild))
        text->text = roomEntryText(name, players, maxPlayers);
}

bool Connect::passesFilter(std::string_view text) const {
    // Without its word lists the game cannot tell a bad name from a good one, and refuses them all.
    const WordLists* lists = wordListsOf(device());
    return lists && !lists->filter.CheckForProfanity(text);
}

bool Connect::containsBanWord(std::string_view text) const {
    const WordLists* lists = wordListsOf(device());
    // Missing lists mean no ban, the reverse of passesFilter. Without them CreateRoom therefore
    // refuses the name with the bad-name message but leaves Over13 alone.
    return lists && lists->ban.CheckForProfanityBan(text);
}

// --- RoomListButtonClick -------------------------------------------------------------------------------

void RoomListButtonClick::describe(platform::Operations<RoomListButtonClick>& ops) {
    ops.field("transition", &RoomListButtonClick::transition);
    ops.field("dialogBox", &RoomListButtonClick::dialogBox);
    ops.field("lobby", &RoomListButtonClick::lobby);
    ops.bind("OnClick", &RoomListButtonClick::OnClick);
}

void RoomListButtonClick::awake() {
    // Every entry is a copy of one template: its button clicks this entry, whatever the copy inherited.
    if (auto* button = object().get<platform::Button>()) {
        button->onClick.clear();
        // The strings must match this component's name and the method name bound in describe.
        button->bind(object().ref(), "RoomListButtonClick", "OnClick");
    }
    findLobby();
}

// Takes the transition and dialog from the Connect found on the tagged object. Once the lobby is
// set, further calls return at once; when nothing is found it stays empty, and the next click
// tries again.
void RoomListButtonClick::findLobby() {
    if (lobby) return;
    platform::Object* holder = findTagged(object(), kMenuControllerTag);
    if (!holder) return;
    if (auto* connect = holder->get<Connect>()) {
        lobby = platform::Ref<Connect>(connect);
        transition = connect->transition;
        dialogBox = connect->dialogBox;
    }
}

void RoomListButtonClick::OnClick() {
    // An entry made while the list's panel was out wakes only when it comes in.
    findLobby();
    if (!lobby) return;
    platform::Object* parent = object().parent();
    if (!parent) return;
    // Recovers the slot RoomListDelay gave this entry by counting the active siblings before it.
    // With two retired entries followed by three new ones, the last new one gets index 2.
    std::int32_t index = 0;
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i) == &object()) break;
        // Entries of the previous list are inactive until they leave: they hold no place.
        if (parent->child(i)->activeSelf()) ++index;
    }
    lobby->selectedRoomIndex = index;

    auto* text = labelOfChild(object(), kEntryTextChild);
    const auto count = text ? parseRoomEntryText(text->text) : std::nullopt;
    // A label that cannot be read is treated like a full room. The counts date from when the entry
    // was made, so a room that has filled up since then passes here.
    if (!count || count->players >= count->maxPlayers) {
        if (dialogBox)
            dialogBox->show(DialogKind::Message, kSorryIcon, std::string(kSorry), std::string(kFullSubtitle),
                            std::string(kFullBody));
        return;
    }
    const auto slot = static_cast<std::size_t>(index);
    // Catches both an index past the end of the array and a slot that holds no name.
    if (slot >= lobby->listedRoomNames.size() || lobby->listedRoomNames[slot].empty()) {
        device().log().info("Only the first 100 listed rooms can be chosen.");
        return;
    }
    // A reference into the lobby's array, still read after joinRoom, so listedRoomNames must not
    // be refilled in between. RoomListDelay, which refills it, is scheduled through invoke rather
    // than called straight from the list signal.
    const std::string& name = lobby->listedRoomNames[slot];
    if (transition) transition->Trans<4, 6>();
    device().room().joinRoom(name);
    profileOf(device()).setText("LatestRoom", name);
}

}  // namespace fw::game
