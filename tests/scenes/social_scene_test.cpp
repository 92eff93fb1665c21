// Calls between players that claim what they may not: a line in someone else's name, finds and ends
// of a mission from a player who is not the partner, an acceptance nobody asked for. Three players in
// one room on "Main1", the third sending the calls straight through its room client.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "missions/social_quests.h"
#include "net/remote_calls.h"
#include "platform/room/local_room_server.h"
#include "profile/device_profile.h"
#include "scenes/game.h"
#include "social/chat.h"
#include "social/info_controller.h"
#include "social/player_list.h"
#include "world/game_manager.h"

namespace fw::scenes {
namespace {

using platform::Device;
using platform::Value;

// Each key is twelve digits followed by the name the player is shown under. The whole string
// serves as device name, as the name given to connect and as the identity inside remote calls,
// while a chat line shows only the tail: a line from "000000000002Ann" begins "Ann: ".
const std::string kRex = "000000000001Rex";
const std::string kAnn = "000000000002Ann";
const std::string kKim = "000000000003Kim";

// Fixture with three complete devices in one room, all driven from one clock. The server is
// declared before the devices because members are destroyed in reverse order, and the room clients
// built on it must go first.
class SocialCalls : public ::testing::Test {
protected:
    // The order matters: connect, create, join, then load the scene, with a few steps after each
    // request so that the next one finds it done. A failed ASSERT in here also keeps the test body
    // from running, so the tests can take the shared room for granted.
    void SetUp() override {
        for (const std::string& name : {kRex, kAnn, kKim}) {
            platform::DeviceParts parts;
            parts.name = name;
            parts.room = std::make_unique<platform::LocalRoomClient>(server);
            auto d = std::make_unique<Device>(std::move(parts));
            installGame(*d);
            // An empty scene takes this name only where the catalogue has none, so an installed
            // scene is not replaced.
            if (!d->catalog().indexOf("Connect")) d->catalog().add("Connect", [](platform::Scene&) {});
            game::profileOf(*d).setInt("Over13", 1);
            d->room().connect("v1.0", name);
            devices.push_back(std::move(d));
        }
        step(5);
        rex().room().createRoom("Calls DINO", {});
        step(5);
        ann().room().joinRoom("Calls DINO");
        kim().room().joinRoom("Calls DINO");
        step(5);
        for (auto& d : devices) {
            ASSERT_TRUE(d->room().inRoom());
            // Delivery stops before the scene change, so no call comes in between the two. The
            // fixture never resumes it: the loaded scene has to, within the ten steps below, or no
            // later send would arrive.
            d->room().setDeliveryPaused(true);
            d->loadScene("Main1");
        }
        step(10);
    }

    // The server moves first, so what it hands on can be taken up by the devices in the same step.
    // It is given the absolute time, the devices only the length of the step, and both must grow
    // by the same amount.
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            now += platform::kFixedStepMicros;
            server.advanceTo(now);
            for (auto& d : devices) d->advance(platform::kFixedStepMicros);
        }
    }

    // The indices follow the order of the names in the SetUp loop.
    Device& rex() { return *devices[0]; }
    Device& ann() { return *devices[1]; }
    Device& kim() { return *devices[2]; }
    // The active scene must hold a T, since the result is dereferenced unchecked. The reference is
    // good only as long as that scene stays loaded.
    template <typename T>
    T& on(Device& d) {
        return *d.activeScene()->findComponent<T>();
    }
    // Bypasses the game's own screens, so the arguments may name any player whatever device sends
    // them. Three steps pass before it returns, which gives the receivers time to handle the call.
    // Its ASSERT ends only this helper, not the test that called it.
    void send(Device& from, std::string_view call, platform::Values args, platform::ViewId view,
              platform::ActorNumber to = platform::kNoActor) {
        ASSERT_TRUE(game::sendRemoteCall(from.room(), call, args, view, from.log(), to));
        step(3);
    }
    // Gives an empty list both when the partner has no window and when the window has no lines, so
    // an empty result alone does not tell which.
    std::vector<std::string> linesFrom(Device& d, const std::string& partner) {
        auto& chat = on<game::Chat>(d);
        std::vector<std::string> lines;
        if (auto* list = chat.window(chat.windowFor(partner)))
            for (const auto& l : list->lines()) lines.push_back(l.text);
        return lines;
    }

    platform::LocalRoomServer server;
    std::vector<std::unique_ptr<Device>> devices;
    std::int64_t now = 0;
};

TEST_F(SocialCalls, APrivateLineInAnotherPlayersNameIsDroppedBeforeTheChatSeesIt) {
    const platform::ActorNumber rexActor = rex().room().localPlayer().actor;
    // The second argument names the writer and the third the reader. Kim sends, but the writer
    // given is Ann.
    send(kim(), "SendChatMessagePrivate", {Value("meet me at the beach"), Value(kAnn), Value(kRex)}, game::kWorldManagerView,
         rexActor);
    // An empty window would also follow from a call that never arrived; the log line proves that
    // it arrived and was refused.
    EXPECT_TRUE(linesFrom(rex(), kAnn).empty());
    EXPECT_TRUE(rex().log().contains("dropped remote call 'SendChatMessagePrivate'"));

    // The same line in the sender's own name arrives.
    send(ann(), "SendChatMessagePrivate", {Value("meet me at the beach"), Value(kAnn), Value(kRex)}, game::kWorldManagerView,
         rexActor);
    EXPECT_EQ(linesFrom(rex(), kAnn), std::vector<std::string>{"Ann: meet me at the beach"});
}

TEST_F(SocialCalls, EnterInTheChatBoxSendsToEveryone) {
    auto* input = on<game::Chat>(ann()).chatInput.get();
    ASSERT_TRUE(input);
    input->setText("hello all");
    input->submit();
    step(3);
    EXPECT_EQ(input->text(), "");
    // Ann is in the list too: the sender's own window must show the line as well.
    for (Device* d : {&rex(), &ann(), &kim()})
        EXPECT_EQ(linesFrom(*d, "EVERYONE").back(), "Ann: hello all") << d->name();
}

TEST_F(SocialCalls, APartnerEntryClickedSwitchesTheConversationToThatFriend) {
    // A friendship needs the request first and then the answer, each with steps to travel. An
    // acceptance without the request is ignored, as a later test shows, and the partner list would
    // then keep a single entry.
    on<game::PlayerList>(rex()).AddFriendSelected(kAnn);
    step(3);
    on<game::PlayerList>(ann()).FriendRequestAccepted(kRex);
    step(3);
    auto& chat = on<game::Chat>(rex());
    chat.ToggleChatPanel();  // the chat button: the windows and the partner list slide in
    // Thirty steps of a fiftieth of a second are 0.6 seconds.
    step(30);
    platform::Object* partners = chat.partnerList.get();
    ASSERT_TRUE(partners);
    ASSERT_EQ(partners->childCount(), 2u);  // "EVERYONE" and Ann
    ASSERT_TRUE(partners->child(1)->get<platform::Button>()->click());
    // Choosing a friend changes three things together: the partner's key, the private mode and the
    // actor number that player has in this room.
    EXPECT_EQ(chat.currentPartner, kAnn);
    EXPECT_FALSE(chat.publicMode);
    EXPECT_EQ(chat.privateActorNumber, ann().room().localPlayer().actor);
    ASSERT_TRUE(partners->child(0)->get<platform::Button>()->click());
    EXPECT_EQ(chat.currentPartner, "EVERYONE");
    EXPECT_TRUE(chat.publicMode);
}

TEST_F(SocialCalls, WhileTheListIsOpenThePartnerListHasNoFriendsAndNoMarkerLights) {
    on<game::PlayerList>(rex()).AddFriendSelected(kAnn);
    step(3);
    on<game::PlayerList>(ann()).FriendRequestAccepted(kRex);
    step(3);
    auto& chat = on<game::Chat>(rex());
    ASSERT_EQ(chat.partnerList->childCount(), 2u);
    on<game::PlayerList>(rex()).OpenPlayList();
    step(3);
    EXPECT_EQ(chat.partnerList->childCount(), 1u);  // "EVERYONE" only
    send(ann(), "SendChatMessagePrivate", {Value("look"), Value(kAnn), Value(kRex)}, game::kWorldManagerView,
         rex().room().localPlayer().actor);
    // The line is kept in Ann's window although she has no entry in the partner list at that
    // moment.
    EXPECT_EQ(linesFrom(rex(), kAnn), std::vector<std::string>{"Ann: look"});

    on<game::PlayerList>(rex()).ExitPlayList();
    step(3);
    ASSERT_EQ(chat.partnerList->childCount(), 2u);
    // Child 2 of an entry is its marker. The line that came while the list was open must not light
    // it afterwards.
    EXPECT_FALSE(chat.partnerList->child(1)->child(2)->activeSelf());
    // With nothing open the next line lights Ann's marker.
    send(ann(), "SendChatMessagePrivate", {Value("here"), Value(kAnn), Value(kRex)}, game::kWorldManagerView,
         rex().room().localPlayer().actor);
    EXPECT_TRUE(chat.partnerList->child(1)->child(2)->activeSelf());
}

TEST_F(SocialCalls, APrivateLineForSomeoneElseIsIgnoredByTheOneItReaches) {
    // Ann writes in her own name, so the sender is genuine. The call is delivered to Rex but names
    // Kim as its reader, and that argument decides.
    send(ann(), "SendChatMessagePrivate", {Value("psst"), Value(kAnn), Value(kKim)}, game::kWorldManagerView,
         rex().room().localPlayer().actor);
    EXPECT_TRUE(linesFrom(rex(), kAnn).empty());
}

TEST_F(SocialCalls, OnlyAPlayerWhoWasAskedCanAcceptAFriendship) {
    // The first argument is the player who asked, the second the one who accepts. Kim speaks for
    // herself here, so the only thing wrong is that Rex has not asked her.
    send(kim(), "FriendRequestAcceptedRPC", {Value(kRex), Value(kKim)}, game::kWorldManagerView);
    EXPECT_TRUE(on<game::PlayerList>(rex()).friendsPresent().empty());
    EXPECT_EQ(game::profileOf(rex()).getTextArray("FriendsForever")[0], "");

    on<game::PlayerList>(rex()).AddFriendSelected(kKim);
    step(3);
    // Word for word the call that was ignored above; only the request sent in between makes it
    // count.
    send(kim(), "FriendRequestAcceptedRPC", {Value(kRex), Value(kKim)}, game::kWorldManagerView);
    EXPECT_EQ(on<game::PlayerList>(rex()).friendsPresent(), std::vector<std::string>{kKim});
}

TEST_F(SocialCalls, OnlyThePartnerRemovesObjectsOrEndsTheMission) {
    auto& quests = on<game::SocialQuests>(rex());
    // The partner is set directly, which spares the test the whole request and answer between the
    // two players.
    quests.partner = kAnn;
    quests.CreateHiddenObject(3, 2, 2, {0, 1, 2, 3});
    step(1);
    ASSERT_EQ(quests.RemainingObjectsNumber(), 2);

    // Kim names herself truthfully in both calls. They fail because she is not the partner, so the
    // count stays at 2 and the mission goes on.
    send(kim(), "FoundObjectRPC", {Value(kRex), Value(kKim), Value(0)}, game::kSocialQuestsView);
    send(kim(), "EndSocialQuestRPC", {Value(kRex), Value(kKim)}, game::kSocialQuestsView);
    EXPECT_EQ(quests.RemainingObjectsNumber(), 2);
    EXPECT_TRUE(quests.socialActive);

    send(ann(), "FoundObjectRPC", {Value(kRex), Value(kAnn), Value(0)}, game::kSocialQuestsView);
    EXPECT_EQ(quests.RemainingObjectsNumber(), 1);
    // The stored number and the count of objects must fall together, from 2 to 1.
    EXPECT_EQ(quests.remaining, 1);
    send(ann(), "EndSocialQuestRPC", {Value(kRex), Value(kAnn)}, game::kSocialQuestsView);
    EXPECT_FALSE(quests.socialActive);
    // Ending the mission also removes the object nobody found, so the count goes from 1 to 0.
    EXPECT_EQ(quests.RemainingObjectsNumber(), 0);
}

TEST_F(SocialCalls, HidingPlacesFromTheNetworkOutsideTheAreaPlaceNothing) {
    auto& quests = on<game::SocialQuests>(rex());
    quests.CreateHiddenObject(3, 3, 2, {-1, 100000});
    step(1);
    EXPECT_EQ(quests.RemainingObjectsNumber(), 0);
    // Places 0 and 1 also appear in the mission test above; here the first argument is 42 instead
    // of 3.
    quests.CreateHiddenObject(42, 2, 2, {0, 1});
    step(1);
    EXPECT_EQ(quests.RemainingObjectsNumber(), 0);
}

TEST_F(SocialCalls, AFriendWhoseTempReadsOneIsAskedTheMomentTheyAreSelected) {
    // "Temp" is a key this game never writes; a player whose client wrote it as the text "1" is sent
    // the request without the together or against button, and any other value changes nothing.
    struct Case {
        Value temp;
        bool asked;
    };
    // The integer 1 and the text "1" are different values here: only the text triggers the
    // request.
    const Case cases[] = {{Value("0"), false}, {Value(std::int32_t{1}), false}, {Value("1"), true}};
    auto& quests = on<game::SocialQuests>(rex());
    auto& asked = on<game::SocialQuests>(kim());
    for (const auto& c : cases) {
        // Cleared for each case, so a request left from an earlier one cannot pass for a new one.
        asked.requester.clear();
        kim().room().setLocalProperty("Temp", c.temp);
        step(3);
        quests.FriendSelect(kKim);
        step(3);
        // The selection itself succeeds in all three cases; only the request depends on the
        // property.
        EXPECT_EQ(quests.partner, kKim);
        EXPECT_EQ(asked.requester, c.asked ? kRex : "") << c.temp.toString();
    }
    // Ann has never written it: selecting her only selects.
    quests.FriendSelect(kAnn);
    step(3);
    EXPECT_EQ(on<game::SocialQuests>(ann()).requester, "");
}

TEST_F(SocialCalls, TheChatRunsInARoomAndItsLastLineIsLoggedOncePerLine) {
    auto& chat = on<game::Chat>(ann());
    EXPECT_TRUE(chat.enabled());
    ASSERT_TRUE(chat.chatInput);
    const std::string logged = "Last chat line: Ann: same again";
    for (std::size_t sent = 1; sent <= 2; ++sent) {
        chat.chatInput->setText("same again");
        // One second passes after each send. The count must equal the number of sends, 1 and then
        // 2, on the writer's device and on a reader's.
        chat.sendClicked();
        step(50);
        // The line stays the last for fifty frames and is written once; the same words sent again
        // are a new line and written again.
        EXPECT_EQ(ann().log().count(logged), sent);
        EXPECT_EQ(rex().log().count(logged), sent);
    }
}

TEST_F(SocialCalls, HiStaysTwoSecondsOnTheInfoDisplay) {
    auto* info = ann().activeScene()->findComponent<game::InfoController>();
    ASSERT_TRUE(info);
    info->SayHi();
    auto* display = platform::findTagged(info->object(), "HUDInfo");
    ASSERT_TRUE(display);
    auto* list = display->get<platform::TextList>();
    ASSERT_EQ(list->lines().size(), 1u);
    EXPECT_EQ(list->lines().front().text, "hi");
    // 95 steps are 1.9 seconds, just short of the limit; the ten that follow make it 2.1, just
    // past it.
    step(95);
    EXPECT_EQ(list->lines().size(), 1u);
    step(10);
    EXPECT_TRUE(list->lines().empty());
}

TEST_F(SocialCalls, APublicLineShowsItsWindowOnlyWhenItHadToReserveIt) {
    auto& chat = on<game::Chat>(rex());
    // While Rex writes to Ann the public window is hidden, and a public line leaves it so.
    chat.TargetSelect(kAnn);
    // The line must still be stored in the hidden window, as the last check on its text shows.
    send(kim(), "SendChatMessageGlobal", {Value("hello"), Value(kKim), Value("EVERYONE")}, game::kWorldManagerView);
    EXPECT_FALSE(chat.windows[0]->activeSelf());
    EXPECT_EQ(linesFrom(rex(), "EVERYONE").back(), "Kim: hello");

    // A public window not yet reserved for anyone is reserved and shown by the line that needs it.
    chat.windows[0]->get<game::ChatReservedFor>()->partnerKey.clear();
    send(kim(), "SendChatMessageGlobal", {Value("again"), Value(kKim), Value("EVERYONE")}, game::kWorldManagerView);
    EXPECT_TRUE(chat.windows[0]->activeSelf());
    EXPECT_EQ(chat.windows[0]->get<game::ChatReservedFor>()->partnerKey, "EVERYONE");
    EXPECT_EQ(chat.incomingWindow, 0);
}

}  // namespace
}  // namespace fw::scenes
