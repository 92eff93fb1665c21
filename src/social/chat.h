#pragma once
// The world's chat, on the world manager object: a public conversation with everyone in the room and
// private ones with friends who are here, each shown in a window of its own, plus the system lines
// that tell everybody who spawned and who was hunted. Players under 13 get no input and see no one's
// lines, only the system lines.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/media.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"
#include "platform/room/room_client.h"

namespace fw::game {

class PlayerList;

// The conversation with everyone in the room; window 0 always holds it.
inline constexpr std::string_view kEveryone = "EVERYONE";
// Lines this long or longer are shown as two.
inline constexpr std::size_t kChatLineLimit = 50;

// How a line is shown: as it is when shorter than the limit, otherwise its first 50 characters and
// "-", then "-" and the rest.
std::vector<std::string> splitChatLine(std::string_view line);
// How the sender sees its own private line: the split is decided by the text alone, not by the name
// in front of it.
std::vector<std::string> privateEchoLines(std::string_view displayName, std::string_view text);

// On each chat window: which conversation it holds ("EVERYONE", a friend's network name, or empty
// while free).
class ChatReservedFor : public platform::Behaviour<ChatReservedFor> {
public:
    FW_COMPONENT(ChatReservedFor)
    static void describe(platform::Operations<ChatReservedFor>& ops);

    std::string partnerKey;
};

class Chat : public platform::Behaviour<Chat> {
public:
    FW_COMPONENT(Chat)
    static void describe(platform::Operations<Chat>& ops);

    // Each window carries a TextList and a ChatReservedFor.
    std::vector<platform::Ref<platform::Object>> windows;
    std::string currentPartner{kEveryone};
    bool publicMode = true;
    std::int32_t privateActorNumber = platform::kNoActor;
    std::int32_t currentWindow = 0;
    std::int32_t incomingWindow = 0;
    std::string outgoingText;
    platform::Ref<platform::PanelAnimation> chatPanel;
    platform::Ref<platform::TextInput> chatInput;  // found by the tag "ChatInput"
    platform::Ref<platform::Button> sendButton;    // found by the tag "SendButton"
    platform::Ref<platform::Object> under13Notice;
    platform::Ref<platform::Object> partnerList;  // child 0 "EVERYONE", then one entry per friend here
    platform::Ref<PlayerList> playerList;
    platform::Ref<platform::AudioSource> messageSound;
    // The window of the current conversation.
    platform::Ref<platform::Object> currentChatList;

    struct RecentLine {
        std::string sender;
        std::string text;
    };
    // The last five lines added, oldest first.
    const std::deque<RecentLine>& recentLines() const { return recent_; }
    // Lines added since the scene began; tells a line apart from an equal one before it.
    std::uint64_t linesAdded() const { return added_; }

    // The chat is enabled when the player joins or creates a room; a world entered through a room it
    // has already joined enables it at once. Offline it stays disabled and never starts.
    void awake() override;
    void start() override;
    void onDestroy() override;

    void sendClicked();
    void TargetSelect(std::string key);
    void ActivateChats();
    void PlayerJoined(std::string networkName);
    void PlayerHunted(std::string networkName);
    void ActivateChatNotification(std::string key);
    void DeactivateChatNotification(std::string key);
    void SendChatMessageGlobal(std::string message, std::string sender, std::string key);
    void SendChatMessagePrivate(std::string message, std::string sender, std::string recipient);
    // Slides the chat windows in or out (the chat button on the world screen).
    void ToggleChatPanel();

    // The window index for a conversation, reserving the first free window; -1 when every window
    // is held by another conversation.
    std::int32_t windowFor(std::string_view key);
    platform::TextList* window(std::int32_t index) const;

private:
    void AddMessage(std::int32_t windowIndex, std::string_view sender, const std::string& line,
                    platform::Color colour = platform::Color::white());
    void systemLine(const std::string& line, platform::Color colour);
    bool over13();
    std::string ownNetworkName();
    void panelOutLater();
    void panelInLater();
    platform::Object* markerFor(std::string_view key);
    // As windowFor; `reservedNow` tells whether the window was free until this call.
    std::int32_t windowFor(std::string_view key, bool* reservedNow);
    void remember(std::string sender, std::string text);

    std::deque<RecentLine> recent_;
    std::uint64_t added_ = 0;
    platform::ConnectionList connections_;
};

// The single chat of a device's world, while one exists.
struct ChatInstance {
    platform::Ref<Chat> chat;
};

// A button of the chat's partner list: switches to the conversation of its entry.
class ChatTargetSelect : public platform::Behaviour<ChatTargetSelect> {
public:
    FW_COMPONENT(ChatTargetSelect)
    static void describe(platform::Operations<ChatTargetSelect>& ops);

    void OnClick();
};

}  // namespace fw::game
