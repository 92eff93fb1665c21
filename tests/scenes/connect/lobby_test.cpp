/*
 * Drives the lobby from pressing Play to standing in the game world, frame by frame on a clock the
 * test moves itself. The device runs against an in-process room server, a scripted room service or
 * no service at all. reachLobby accepts the rules and waits for the lobby, and Crowd adds other
 * players, whose clients are served through the device's everyFrame hook. Delays are checked by
 * looking shortly before and shortly after the expected moment, so the waits within a test add up
 * and have to be changed together.
 */
#include "menu/lobby.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "gamekit/game_state.h"
#include "platform/room/local_room_server.h"
#include "platform/room/room_client_core.h"
#include "scenes/connect/connect_fixture.h"

namespace fw::scenes {
namespace {

using testing::MenuDevice;
using testing::menuDevice;

// Other players already on the service, sitting in rooms of their own.
struct Crowd {
    explicit Crowd(platform::LocalRoomServer& s) : server(s) {}

    // The first player creates the room and the others join it. Set everyFrame to dispatch this
    // crowd before calling, since the steps taken in here are what serve its clients.
    void fill(MenuDevice& m, const std::string& room, int players) {
        for (int i = 0; i < players; ++i) {
            // The count already includes the new client, so names start at 900000000001Ann and go
            // on rising over later calls, which keeps them distinct across rooms too. The
            // reference survives growth of the vector because the clients live behind pointers.
            auto& c = *clients.emplace_back(std::make_unique<platform::LocalRoomClient>(server));
            // Every player of a room has a name of its own: the server refuses a second one.
            c.connect("v1.0", std::to_string(900000000000 + clients.size()) + "Ann");
            m.step(3);
            if (i == 0) c.createRoom(room, {});
            else c.joinRoom(room);
            // Gives the server time to handle the request, so that the room exists before the next
            // player asks to join it.
            m.step(3);
        }
    }
    void dispatch() {
        for (auto& c : clients) c->dispatch();
    }

    platform::LocalRoomServer& server;
    std::vector<std::unique_ptr<platform::LocalRoomClient>> clients;
};

// The whole text has to match: TheVolcanoRoom passes, while a space, a digit or an added " DINO"
// fails.
bool isGeneratedRoomName(const std::string& text) { return std::regex_match(text, std::regex("The[A-Za-z]+Room")); }

// Presses Play on an online profile and accepts the rules; returns once the lobby is reached.
void reachLobby(MenuDevice& m) {
    // A failed assertion in here returns from this helper alone; the calling test carries on.
    m.lobby().Play();
    ASSERT_EQ(m.dialog().shownTitle(), "Terms");
    m.step(1);
    ASSERT_TRUE(m.dialog().buttonGroup->child(0)->get<platform::Button>()->click());  // "Accept"
    EXPECT_FALSE(m.dialog().isOpen());
    m.wait(1.5f);
    ASSERT_TRUE(m.d().room().inLobby());
}

// The waits add up to 1.9 s while still in the menu and 2.1 s once in the world, which brackets
// the two-second delay.
TEST(LobbyOffline, PlayingOfflineReachesTheWorldWithAnAvatarAfterTwoSeconds) {
    auto m = menuDevice([](game::Profile& p) {
        p.setInt("OnlineMode", 0);
        // Starts at 1 so that the 0 read at the end proves the flag was cleared on the way into
        // the world.
        p.setInt("FirstPass", 1);
    });
    m.lobby().Play();
    EXPECT_TRUE(m.d().state<game::GameState>().OfflinePlay);
    m.wait(0.5f);
    EXPECT_TRUE(m.active("joiningPanel"));
    EXPECT_FALSE(m.active("mainMenuPanel"));
    m.wait(1.4f);
    EXPECT_EQ(m.scene().name(), "Connect");
    m.wait(0.2f);
    ASSERT_EQ(m.scene().name(), "Main1");
    m.step(2);
    EXPECT_EQ(m.profile().getInt("FirstPass"), 0);
    EXPECT_EQ(m.scene().findAllWithTag("Player").size(), 1u);
}

TEST(LobbyOffline, ALockedBreedFallsBackBeforeTheWorld) {
    auto m = menuDevice([](game::Profile& p) { p.setInt("OnlineMode", 0); });
    // Written after the menu has loaded, because the menu's own start already replaces a locked
    // breed. This way the fallback seen below is the one made by PlayOffline.
    m.profile().setInt("HorseBreed", 14);
    m.lobby().PlayOffline();
    EXPECT_EQ(m.profile().getInt("HorseBreed"), 1);
}

TEST(LobbyOnline, WithoutTheServiceThePlayerGoesIntoTheWorldOffline) {
    auto m = menuDevice();
    m.lobby().Play();
    EXPECT_EQ(m.dialog().shownKind(), 1);
    EXPECT_EQ(m.dialog().shownIcon(), 3);
    EXPECT_EQ(m.dialog().shownSubtitle(), "Don't get Banned. You agree to:");
    // Still an online attempt at this point; the flag turns true after the rules are accepted and
    // no service is found.
    EXPECT_FALSE(m.d().state<game::GameState>().OfflinePlay);
    m.lobby().PlayOnlineAccepted();
    m.wait(2.5f);
    EXPECT_EQ(m.scene().name(), "Main1");
    EXPECT_TRUE(m.d().state<game::GameState>().OfflinePlay);
}

TEST(LobbyOnline, JoinRandomWithNobodyOnlineCreatesTheTypedRoomAndEntersIt) {
    platform::LocalRoomServer server;
    auto m = menuDevice({}, &server);
    m.lobby().Play();
    m.lobby().PlayOnlineAccepted();
    EXPECT_EQ(m.label("statusLabel"), "Please wait... Connecting");
    m.wait(0.5f);
    EXPECT_TRUE(m.d().log().contains("joined lobby"));
    EXPECT_TRUE(m.active("onlineChoicePanel"));
    // Copied now because the input belongs to the menu scene, which is gone once the world has
    // loaded.
    const std::string typed = m.widget<platform::TextInput>("roomNameInput").text();
    EXPECT_TRUE(isGeneratedRoomName(typed)) << typed;

    m.lobby().JoinRandomRoom();
    m.wait(2.1f);
    // Read between the creation and the scene change: at 2.1 s the label still exists, and 0.6 s
    // later the world has replaced it.
    EXPECT_EQ(m.label("statusLabel"), "Created room with name: " + typed + " DINO. Joining now.");
    m.wait(0.6f);
    ASSERT_EQ(m.scene().name(), "Main1");
    EXPECT_EQ(m.d().room().roomName(), typed + " DINO");
    EXPECT_EQ(m.profile().getText("LatestRoom"), typed + " DINO");
    EXPECT_FALSE(m.d().state<game::GameState>().OfflinePlay);
    m.step(3);
    EXPECT_EQ(m.scene().findAllWithTag("Player").size(), 1u);
}

// A room service whose lobby lists the rooms it is given, as a list that lags behind the rooms can;
// it notes the joins and creations asked of it.
class ListedRoomsService final : public platform::RoomClientCore {
public:
    // The list of requests is held by reference, so it must outlive the device that owns this
    // service.
    explicit ListedRoomsService(std::vector<platform::RoomInfo> listed, std::vector<std::string>& asked)
        : listed_(std::move(listed)), asked_(asked) {}

protected:
    bool openLink(std::string&) override {
        linkOpened();
        return true;
    }
    void sendToServer(const platform::wire::ClientMessage& message) override {
        namespace wire = platform::wire;
        // The greeting is answered at once with the whole way into the lobby, so no server has to
        // be stepped. Joins and creations are noted but get no answer, which means the client
        // never enters a room.
        if (std::holds_alternative<wire::Hello>(message)) {
            received(wire::Welcome{});
            received(wire::LobbyJoined{});
            received(wire::RoomList{listed_});
        } else if (const auto* join = std::get_if<wire::JoinRoom>(&message)) {
            asked_.push_back("join " + join->room);
        } else if (const auto* create = std::get_if<wire::CreateRoom>(&message)) {
            asked_.push_back("create " + create->room);
        }
    }
    void closeLink() override {}
    std::int64_t linkMicros() const override { return 0; }

private:
    std::vector<platform::RoomInfo> listed_;
    std::vector<std::string>& asked_;
};

// The listed room has 0 of 12 players, so nobody counts as online although there is a room to
// join. Exactly one request may go out, and it must be the join.
TEST(LobbyOnline, RandomJoinOfARoomListedEmptyCreatesNoSecondRoom) {
    std::vector<std::string> asked;
    platform::DeviceParts parts;
    parts.room = std::make_unique<ListedRoomsService>(std::vector<platform::RoomInfo>{{"Quiet DINO", 0, 12}}, asked);
    auto m = menuDevice({}, nullptr, std::move(parts));
    reachLobby(m);
    m.lobby().JoinRandomRoom();
    m.wait(2.1f);
    EXPECT_EQ(asked, std::vector<std::string>{"join Quiet DINO"});
    // The service never confirms the join, so the name must have been stored when the join was
    // asked for.
    EXPECT_EQ(m.profile().getText("LatestRoom"), "Quiet DINO");
}

// Rooms hold 12 players: with 9 inside, three places are free and the room is joined; with 10
// inside, two are free and the player ends up in a different room.
TEST(LobbyOnline, RandomJoinNeedsThreeFreePlaces) {
    struct Case {
        int players;
        bool joinsIt;
    };
    for (auto c : {Case{9, true}, Case{10, false}}) {
        platform::LocalRoomServer server;
        auto m = menuDevice({}, &server);
        Crowd crowd(server);
        // Must be set before fill, which already steps the device.
        m.everyFrame = [&] { crowd.dispatch(); };
        crowd.fill(m, "Busy DINO", c.players);
        reachLobby(m);
        m.lobby().JoinRandomRoom();
        m.wait(2.7f);
        ASSERT_TRUE(m.d().room().inRoom()) << c.players;
        EXPECT_EQ(m.d().room().roomName() == "Busy DINO", c.joinsIt) << c.players;
        EXPECT_EQ(m.profile().getText("LatestRoom"), m.d().room().roomName());
    }
}

// One room can be listed; the others are full, lack the DINO ending, or contain a refused word.
TEST(LobbyRoomList, ListsOnlyJoinableRoomsOfTheGame) {
    platform::LocalRoomServer server;
    auto m = menuDevice({}, &server);
    Crowd crowd(server);
    m.everyFrame = [&] { crowd.dispatch(); };
    crowd.fill(m, "Busy DINO", 10);
    crowd.fill(m, "Full DINO", 12);
    crowd.fill(m, "Elsewhere", 1);
    crowd.fill(m, "hack DINO", 1);
    reachLobby(m);
    m.wait(1.1f);

    EXPECT_EQ(m.label("statusLabel"), "Choose a Room to Play in");
    // Busy DINO's 10 and Full DINO's 12: a full room counts towards the players online though it
    // is not listed, while the single players in the other two rooms are left out.
    EXPECT_EQ(m.lobby().playersOnline, 22);
    // The list keeps a fixed number of slots, and those without a room hold an empty name.
    ASSERT_EQ(m.lobby().listedRoomNames.size(), game::kListedRoomCapacity);
    EXPECT_EQ(m.lobby().listedRoomNames[0], "Busy DINO");
    EXPECT_EQ(m.lobby().listedRoomNames[1], "");
    auto& grid = m.object("roomListGrid");
    ASSERT_EQ(grid.childCount(), 1u);
    auto& entry = *grid.child(0);
    EXPECT_EQ(entry.child(1)->get<platform::Label>()->text, "Busy DINO\n Players: 10/12");

    // A refresh replaces the entries rather than adding to them.
    m.lobby().RoomListDelay();
    m.step(1);
    ASSERT_EQ(grid.childCount(), 1u);

    // Picking the listed room joins it, though the random join would pass it by.
    m.lobby().AdvancedJoin();
    // Longer than the two seconds after which AdvancedJoin creates a room when nobody is online.
    // With players online it must leave the choice to the player.
    m.wait(2.1f);
    EXPECT_FALSE(m.d().room().inRoom());
    ASSERT_TRUE(grid.child(0)->get<platform::Button>()->click());
    m.wait(0.2f);
    EXPECT_EQ(m.d().room().roomName(), "Busy DINO");
    EXPECT_EQ(m.profile().getText("LatestRoom"), "Busy DINO");
    m.wait(0.5f);
    EXPECT_EQ(m.scene().name(), "Main1");
}

TEST(LobbyRoomList, AnEntryThatFilledUpIsRefused) {
    platform::LocalRoomServer server;
    auto m = menuDevice({}, &server);
    Crowd crowd(server);
    m.everyFrame = [&] { crowd.dispatch(); };
    crowd.fill(m, "Busy DINO", 3);
    reachLobby(m);
    m.wait(1.1f);
    auto& entry = *m.object("roomListGrid").child(0);
    // The room on the server still has 3 players; only the shown text says 12/12. The refusal
    // therefore proves that a click goes by the count in the entry's label.
    entry.child(1)->get<platform::Label>()->text = game::roomEntryText("Busy DINO", 12, 12);
    entry.get<game::RoomListButtonClick>()->OnClick();
    EXPECT_EQ(m.dialog().shownSubtitle(), "Room is full");
    EXPECT_EQ(m.dialog().shownBody(), "Join another room or create your own.");
    m.wait(0.5f);
    EXPECT_FALSE(m.d().room().inRoom());
}

// The first name has 19 characters and passes; one more character makes 20 and it is refused. The
// banned word also resets Over13 to 0, and an empty name neither creates a room nor opens a
// dialog.
TEST(LobbyCreateRoom, TypedNamesAreCheckedBeforeTheRoomIsCreated) {
    struct Case {
        std::string typed;
        std::string created;   // empty: no room
        std::string subtitle;  // the dialog shown, empty for none
        int over13After;
    };
    const std::vector<Case> cases{
        {"Dinosaurs Are Great", "Dinosaurs Are Great DINO", "", 1},
        {"Dinosaurs Are Great!", "", "Can not use that name", 1},
        {"hack room", "", "Can not use that name", 1},
        {"my shit room", "", "You have been banned", 0},
        {"", "", "", 1},
    };
    for (const auto& c : cases) {
        platform::LocalRoomServer server;
        // Without Over13 the typed text would be replaced by a generated name before it could be
        // checked.
        auto m = menuDevice([](game::Profile& p) { p.setInt("Over13", 1); }, &server);
        reachLobby(m);
        m.widget<platform::TextInput>("roomNameInput").setText(c.typed);
        m.lobby().CreateRoom();
        m.wait(0.3f);
        EXPECT_EQ(m.profile().getInt("Over13"), c.over13After) << c.typed;
        if (!c.created.empty()) {
            EXPECT_EQ(m.d().room().roomName(), c.created);
            EXPECT_EQ(m.lobby().createdRoomName, c.created);
            EXPECT_EQ(m.profile().getText("LatestRoom"), c.created);
        } else {
            EXPECT_FALSE(m.d().room().inRoom()) << c.typed;
            EXPECT_EQ(server.roomCount(), 0u) << c.typed;
        }
        EXPECT_EQ(m.dialog().isOpen(), !c.subtitle.empty()) << c.typed;
        if (!c.subtitle.empty()) {
            EXPECT_EQ(m.dialog().shownTitle(), "Sorry!");
            EXPECT_EQ(m.dialog().shownSubtitle(), c.subtitle);
            // After a refusal the input holds a fresh generated name, which is why the dialog text
            // below is compared with the typed name from the table.
            const std::string now = m.widget<platform::TextInput>("roomNameInput").text();
            EXPECT_TRUE(isGeneratedRoomName(now)) << now;
        }
        if (c.subtitle == "Can not use that name") {
            EXPECT_EQ(m.dialog().shownBody(), c.typed + " is too long,\nor not allowed.");
        }
    }
}

TEST(LobbyCreateRoom, AdvancedChoiceWithNobodyOnlineCreatesTheRoomAfterTwoSeconds) {
    platform::LocalRoomServer server;
    auto m = menuDevice([](game::Profile& p) { p.setInt("Over13", 1); }, &server);
    reachLobby(m);
    m.widget<platform::TextInput>("roomNameInput").setText("Dino Den");
    m.lobby().AdvancedJoin();
    m.wait(1.9f);
    EXPECT_EQ(server.roomCount(), 0u);
    m.wait(0.2f);
    EXPECT_EQ(m.label("statusLabel"), "Created room with name: Dino Den DINO. Joining now.");
    m.wait(0.1f);
    EXPECT_EQ(server.playersIn("Dino Den DINO"), 1);
}

// No frame is stepped between writing and reading, so the replacement has to happen within setText
// itself. No server is needed for it.
TEST(LobbyCreateRoom, PlayersUnderThirteenGetGeneratedNames) {
    for (int over13 : {0, 1}) {
        auto m = menuDevice([&](game::Profile& p) { p.setInt("Over13", over13); });
        m.widget<platform::TextInput>("roomNameInput").setText("Dino Den");
        const std::string now = m.widget<platform::TextInput>("roomNameInput").text();
        if (over13 == 0) {
            EXPECT_TRUE(isGeneratedRoomName(now)) << now;
        } else {
            EXPECT_EQ(now, "Dino Den");
        }
    }
}

}  // namespace
}  // namespace fw::scenes
