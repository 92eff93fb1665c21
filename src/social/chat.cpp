/*
 * Carries the world's chat from the input box to the windows: a typed line is filtered, sent as a
 * remote call, and put into a window by the handler on the receiving device. Conversations are
 * keyed by network name; windowFor finds or reserves the window for a key, with window 0 pinned to
 * the public one. TargetSelect has to run before a line is sent, since it sets the mode, partner
 * and window that sendClicked reads, and start does this for the public conversation. Lines also
 * pass through remember, which keeps the short history and the running count.
 */
#include "social/chat.h"

#include "net/network_names.h"
#include "net/remote_calls.h"
#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/sequence.h"
#include "platform/engine/text.h"
#include "profile/device_profile.h"
#include "social/device_word_lists.h"
#include "social/full_name.h"
#include "social/player_list.h"
#include "world/game_manager.h"
#include "gamekit/game_state.h"

namespace fw::game {

namespace {

using platform::Color;
using platform::Object;
using platform::Ref;

constexpr std::string_view kChatInputTag = "ChatInput";
constexpr std::string_view kSendButtonTag = "SendButton";
constexpr std::string_view kSpawned = " Spawned.";
constexpr std::string_view kWasHunted = " was hunted.";
constexpr std::string_view kNameSeparator = ": ";
constexpr std::string_view kLabelName = "LabelName";
constexpr float kPanelDelay = 0.1f;
constexpr std::size_t kRecentLines = 5;
// Child 2 of a partner entry is its unread marker.
constexpr std::size_t kMarkerChild = 2;
constexpr Color kSystemBlue{0.3f, 0.5f, 1.0f, 1.0f};

// The sequence goes on after its caller has returned, so it takes its own Ref by value. The panel
// may be destroyed during the wait, which is why it is tested after the delay and not before.
platform::Sequence after(float delay, Ref<platform::PanelAnimation> panel, bool in) {
    co_await platform::seconds(delay);
    if (!panel) co_return;
    if (in) panel->playIn();
    else panel->playOut();
}

}  // namespace

namespace {
// A text of 50 characters or more becomes two lines at its 50th character; shorter, one line.
std::vector<std::string> splitAtLimit(const std::string& head, std::string_view text) {
    // Only the text is counted, not the head. A text of 60 characters gives the head, 50
    // characters and "-", then "-" and the other 10; one of 120 gives a second line with 70, which
    // is not split again.
    if (platform::characterCount(text) < kChatLineLimit) return {head + std::string(text)};
    // The rest starts at first.size() bytes rather than at 50, so a character that takes several
    // bytes is not cut in two.
    const std::string_view first = platform::firstCharacters(text, kChatLineLimit);
    return {head + std::string(first) + "-", "-" + std::string(text.substr(first.size()))};
}
}  // namespace

std::vector<std::string> splitChatLine(std::string_view line) { return splitAtLimit({}, line); }

std::vector<std::string> privateEchoLines(std::string_view displayName, std::string_view text) {
    return splitAtLimit(std::string(displayName) + std::string(kNameSeparator), text);
}

void ChatReservedFor::describe(platform::Operations<ChatReservedFor>& ops) {
    ops.field("partnerKey", &ChatReservedFor::partnerKey);
}

void Chat::describe(platform::Operations<Chat>& ops) {
    // These names are used elsewhere as plain strings: start ties the button and the input box to
    // "sendClicked", and sendClicked names the two SendChatMessage calls. A name changed here has
    // to be changed there as well.
    ops.bind("sendClicked", &Chat::sendClicked);
    ops.bind("TargetSelect", &Chat::TargetSelect);
    ops.bind("ActivateChats", &Chat::ActivateChats);
    ops.bind("PlayerJoined", &Chat::PlayerJoined);
    ops.bind("PlayerHunted", &Chat::PlayerHunted);
    ops.bind("ActivateChatNotification", &Chat::ActivateChatNotification);
    ops.bind("DeactivateChatNotification", &Chat::DeactivateChatNotification);
    ops.bind("SendChatMessageGlobal", &Chat::SendChatMessageGlobal);
    ops.bind("SendChatMessagePrivate", &Chat::SendChatMessagePrivate);
    ops.bind("ToggleChatPanel", &Chat::ToggleChatPanel);

    ops.field("windows", &Chat::windows);
    ops.field("currentPartner", &Chat::currentPartner);
    ops.field("publicMode", &Chat::publicMode);
    ops.field("privateActorNumber", &Chat::privateActorNumber);
    ops.field("currentWindow", &Chat::currentWindow);
    ops.field("incomingWindow", &Chat::incomingWindow);
    ops.field("outgoingText", &Chat::outgoingText);
    ops.field("chatPanel", &Chat::chatPanel);
    ops.field("chatInput", &Chat::chatInput);
    ops.field("sendButton", &Chat::sendButton);
    ops.field("under13Notice", &Chat::under13Notice);
    ops.field("partnerList", &Chat::partnerList);
    ops.field("playerList", &Chat::playerList);
    ops.field("messageSound", &Chat::messageSound);
    ops.field("currentChatList", &Chat::currentChatList);
}

void Chat::awake() {
    // Published even while the chat is still disabled, so readers of ChatInstance find it before a
    // room is joined.
    device().state<ChatInstance>().chat = Ref<Chat>(this);
    auto& room = device().room();
    connections_.add(room.joinedRoom().connect([this] { setEnabled(true); }));
    if (!device().state<GameState>().OfflinePlay && room.inRoom()) setEnabled(true);
}

void Chat::onDestroy() {
    auto& instance = device().state<ChatInstance>();
    // Another chat may have registered itself before this one is destroyed; clearing without the
    // test would drop the newer one's entry.
    if (instance.chat.get() == this) instance.chat = {};
}

void Chat::start() {
    if (under13Notice) under13Notice->setActive(false);
    publicMode = true;
    currentPartner = std::string(kEveryone);
    if (chatPanel) chatPanel->setOut();

    if (!device().state<GameState>().OfflinePlay) {
        if (Object* input = platform::findTagged(object(), kChatInputTag)) chatInput = Ref<platform::TextInput>(input->get<platform::TextInput>());
        // Enter in the box sends, as the send button does.
        if (chatInput) chatInput->onSubmit.push_back({object().ref(), "Chat", "sendClicked", {}, false});
        if (Object* send = platform::findTagged(object(), kSendButtonTag)) {
            sendButton = Ref<platform::Button>(send->get<platform::Button>());
            if (sendButton) sendButton->bind(object().ref(), "Chat", "sendClicked");
        }
        // Hiding the controls only stops sending. Lines from others still arrive as remote calls,
        // so the receiving methods test over13 for themselves.
        if (!over13()) {
            if (chatInput) chatInput->object().setActive(false);
            if (sendButton) sendButton->object().setActive(false);
            if (under13Notice) under13Notice->setActive(true);
        }
    }
    TargetSelect(std::string(kEveryone));
}

// Only a stored 1 counts as over 13; another value gets the restricted chat. It is read again on
// each call, but the controls that start has hidden are not brought back by a later change.
bool Chat::over13() { return profileOf(device()).getInt("Over13") == 1; }

std::string Chat::ownNetworkName() { return device().room().localPlayer().networkName; }

// Answers null for -1, for an index past the end and for an unset window, so callers can pass on
// what windowFor returned without testing it first.
platform::TextList* Chat::window(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= windows.size() || !windows[static_cast<std::size_t>(index)])
        return nullptr;
    return windows[static_cast<std::size_t>(index)]->get<platform::TextList>();
}

std::int32_t Chat::windowFor(std::string_view key) { return windowFor(key, nullptr); }

// Takes the first window that holds the key or is free. Keys are handed out from the front and not
// given back here, so a conversation meets its own window before a free one and does not get a
// second. With windows EVERYONE, A and a free one, B gets index 2 and a later C gets -1.
std::int32_t Chat::windowFor(std::string_view key, bool* reservedNow) {
    if (reservedNow) *reservedNow = false;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (!windows[i]) continue;
        auto* reserved = windows[i]->get<ChatReservedFor>();
        if (!reserved) continue;
        if (reserved->partnerKey == key) return static_cast<std::int32_t>(i);
        if (reserved->partnerKey.empty()) {
            reserved->partnerKey = std::string(key);
            if (reservedNow) *reservedNow = true;
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

void Chat::panelOutLater() { startSequence(after(kPanelDelay, chatPanel, false)); }
void Chat::panelInLater() { startSequence(after(kPanelDelay, chatPanel, true)); }

void Chat::ToggleChatPanel() {
    if (!chatPanel) return;
    const auto state = chatPanel->state();
    // A panel that is still sliding in counts as open, so a second click during the slide turns it
    // back.
    if (state == platform::PanelState::In || state == platform::PanelState::MovingIn) chatPanel->playOut();
    else chatPanel->playIn();
}

void Chat::TargetSelect(std::string key) {
    currentPartner = key;
    DeactivateChatNotification(key);
    for (auto& w : windows)
        if (w) w->setActive(false);
    // Window 0 is pinned before windowFor searches. If its key were still empty, a private
    // conversation chosen first would reserve it.
    if (!windows.empty() && windows[0])
        if (auto* reserved = windows[0]->get<ChatReservedFor>()) reserved->partnerKey = std::string(kEveryone);
    panelOutLater();

    // This may reserve a window, and the reservation stays after the player switches to someone
    // else, so returning to that partner shows the same lines again.
    const std::int32_t index = windowFor(key);
    if (index >= 0) {
        windows[static_cast<std::size_t>(index)]->setActive(true);
        currentWindow = index;
        currentChatList = windows[static_cast<std::size_t>(index)];
    } else {
        // No window is left for this conversation: nothing of it is shown.
        currentWindow = -1;
        currentChatList = {};
    }

    if (key == kEveryone) {
        publicMode = true;
        return;
    }
    publicMode = false;
    // Until the friend's device has told us its actor number, a private line reaches nobody.
    privateActorNumber = playerList ? playerList->friendActor(key) : platform::kNoActor;
}

// Sets the windows' visibility from currentPartner but, unlike TargetSelect, reserves nothing. If
// the current conversation holds no window, they all end up hidden.
void Chat::ActivateChats() {
    if (!windows.empty() && windows[0])
        if (auto* reserved = windows[0]->get<ChatReservedFor>()) reserved->partnerKey = std::string(kEveryone);
    for (auto& w : windows) {
        if (!w) continue;
        auto* reserved = w->get<ChatReservedFor>();
        w->setActive(reserved && reserved->partnerKey == currentPartner);
    }
}

// The filter judges the whole text before it is split for display, so a word that straddles the
// 50th character is still seen in one piece. The input box is emptied at the end whether the line
// was sent, refused or typed while offline.
void Chat::sendClicked() {
    outgoingText = chatInput ? chatInput->text() : std::string();
    const WordLists* lists = wordListsOf(device());
    // A refused text is dropped without a word; without the lists nothing can be judged, so nothing goes.
    if (!lists || lists->filter.CheckForProfanity(outgoingText)) outgoingText.clear();

    auto& room = device().room();
    const bool online = !device().state<GameState>().OfflinePlay && room.inRoom();
    if (online && !outgoingText.empty()) {
        const std::string me = ownNetworkName();
        // A public line is not added to a window here; SendChatMessageGlobal does that where the
        // call arrives. A private call goes to one actor only, so the sender's own copy has to be
        // added below.
        if (publicMode) {
            sendRemoteCall(room, "SendChatMessageGlobal",
                           {platform::Value(outgoingText), platform::Value(me), platform::Value(currentPartner)},
                           kWorldManagerView, device().log());
        } else {
            // The friend's number may have come (or changed, after a rejoin) since the conversation
            // was chosen.
            if (playerList)
                if (const platform::ActorNumber known = playerList->friendActor(currentPartner); known != platform::kNoActor)
                    privateActorNumber = known;
            if (privateActorNumber != platform::kNoActor)
                sendRemoteCall(room, "SendChatMessagePrivate",
                               {platform::Value(outgoingText), platform::Value(me), platform::Value(currentPartner)},
                               kWorldManagerView, device().log(), privateActorNumber);
            // AddMessage is bypassed because it would count the name as well. With an 8-character
            // name and ": ", a 45-character text makes 55 and would be split there, while here it
            // stays on one line. That leaves remember to be called by hand, once for the whole
            // text.
            for (auto& line : privateEchoLines(displayName(me), outgoingText))
                if (auto* list = window(currentWindow)) list->add(line, Color::white());
            remember(me, outgoingText);
        }
    }
    outgoingText.clear();
    if (chatInput) chatInput->setText("");
}

// With an index that has no window nothing is shown, yet the line is still remembered and counted.
// The history gets the line unsplit.
void Chat::AddMessage(std::int32_t windowIndex, std::string_view sender, const std::string& line, Color colour) {
    if (auto* list = window(windowIndex))
        for (auto& part : splitChatLine(line)) list->add(part, colour);
    remember(std::string(sender), line);
}

void Chat::remember(std::string sender, std::string text) {
    recent_.push_back({std::move(sender), std::move(text)});
    while (recent_.size() > kRecentLines) recent_.pop_front();
    // The queue stops growing at five, so its size cannot show that something new came.
    // InfoController builds its key from this count, which therefore has to rise once for each
    // remembered line.
    ++added_;
}

void Chat::SendChatMessageGlobal(std::string message, std::string sender, std::string key) {
    // The public conversation is the only one a line to everyone may land in.
    if (key != kEveryone) {
        device().log().warning("Chat: a public line for the conversation '" + key + "' was ignored.");
        return;
    }
    // wasFree turns true only together with a valid index, so -1 cannot reach the direct access to
    // windows below.
    bool wasFree = false;
    const std::int32_t index = windowFor(key, &wasFree);
    incomingWindow = index;
    // A window that was still free when the line came is shown with it.
    if (wasFree) windows[static_cast<std::size_t>(index)]->setActive(true);
    ActivateChatNotification(key);
    if (over13()) AddMessage(index, sender, displayName(sender) + std::string(kNameSeparator) + message);
}

// The sender's name is the key, since on this device the conversation is kept under the other
// person. The window is reserved but not brought to the front; the player does that by choosing
// the partner.
void Chat::SendChatMessagePrivate(std::string message, std::string sender, std::string recipient) {
    if (recipient != ownNetworkName()) return;
    const std::int32_t index = windowFor(sender);
    incomingWindow = index;
    ActivateChatNotification(sender);
    if (!over13()) return;
    AddMessage(index, sender, displayName(sender) + std::string(kNameSeparator) + message);
    if (chatPanel) chatPanel->object().setActive(true);
    panelInLater();
    if (messageSound) messageSound->play();
}

// System lines skip the over13 test and go straight to window 0. Their sender is empty, which
// tells them apart from players' lines in the history.
void Chat::systemLine(const std::string& line, Color colour) {
    AddMessage(0, {}, line, colour);
    if (messageSound) messageSound->play();
    incomingWindow = 0;
}

void Chat::PlayerJoined(std::string networkName) { systemLine(displayName(networkName) + std::string(kSpawned), kSystemBlue); }

void Chat::PlayerHunted(std::string networkName) { systemLine(displayName(networkName) + std::string(kWasHunted), Color::red()); }

// Relies on PlayerList adding the partner entries in the order of friendsPresent, after the
// "EVERYONE" entry at child 0. For friends A and B, key B is found at i = 1 and its entry is child
// 2. Child 0 is not reached, so the public conversation gets no marker.
Object* Chat::markerFor(std::string_view key) {
    if (!partnerList || !playerList) return nullptr;
    const std::vector<std::string> friends = playerList->friendsPresent();
    for (std::size_t i = 0; i < friends.size(); ++i) {
        if (friends[i] != key) continue;
        Object* entry = partnerList->child(i + 1);
        return entry ? entry->child(kMarkerChild) : nullptr;
    }
    return nullptr;
}

void Chat::ActivateChatNotification(std::string key) {
    // While an overlay is open, PlayerList leaves the friends out of the partner list, so there is
    // no entry to mark.
    if (!over13() || device().state<GameState>().OverlayState != Overlay::None) return;
    if (Object* marker = markerFor(key)) marker->setActive(true);
}

void Chat::DeactivateChatNotification(std::string key) {
    if (Object* marker = markerFor(key)) marker->setActive(false);
}

void ChatTargetSelect::describe(platform::Operations<ChatTargetSelect>& ops) {
    ops.bind("OnClick", &ChatTargetSelect::OnClick);
}

void ChatTargetSelect::OnClick() {
    Object* holder = platform::findTagged(object(), kWorldManagerTag);
    Chat* chat = holder ? holder->get<Chat>() : nullptr;
    if (!chat) return;
    Object* label = object().findChild(kLabelName);
    auto* text = label ? label->get<platform::Label>() : nullptr;
    // PlayerList writes the key itself on the public entry's label, so the label text identifies
    // it. For other entries the label holds only a display name, and the key has to come from
    // FullName.
    if (text && text->text == kEveryone) {
        chat->TargetSelect(std::string(kEveryone));
        return;
    }
    auto* full = label ? label->get<FullName>() : nullptr;
    if (full) chat->TargetSelect(full->fullName);
}

}  // namespace fw::game
