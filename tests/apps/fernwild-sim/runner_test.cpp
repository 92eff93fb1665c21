/*
 * Feeds small scenario scripts to the runner and checks what comes back: whether they passed, the
 * exact failure lines and the trace. Most tests go through play(), which runs a script held in
 * memory, by default against a small test game. Tables of scripts cover what must pass, what must
 * fail and with which reason, and what needs a room server; the last of these runs both in process
 * and over the network, so the two must behave alike. The other tests work without play(), on the
 * recording room client, device seeds, a device's temporary folder and the reporting of several
 * files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/fernwild-sim/sim_test_game.h"
#include "platform/room/local_room_server.h"
#include "runner.h"
#include "sim_room.h"

namespace fw::sim {
namespace {

// What one run left behind. For a failed script the first report line is the FAIL line, with any
// further lines giving context; first() returns an empty text when there are no lines.
struct Played {
    FileReport report;
    std::string trace;
    std::string first() const { return report.lines.empty() ? "" : report.lines.front(); }
};

// Runs the text under the name t.scn, which is why expected failures begin with "FAIL t.scn:". The
// trace is always recorded, so that a failing test can print it. Without a seed argument the
// script's own seed statement, or the runner's default, decides.
Played play(const std::string& source, bool net = false, std::optional<std::uint64_t> seed = std::nullopt,
            GameInstaller install = testing::installTestGame) {
    RunOptions options;
    options.install = std::move(install);
    options.net = net;
    options.seed = seed;
    options.trace = true;
    std::ostringstream trace;
    Played p;
    p.report = runScenarioText("t.scn", source, options, trace);
    p.trace = trace.str();
    return p;
}

// Scenarios about the world's subjects and verbs on one device, each expected to pass.
struct Scenario {
    // Used only in the message when the scenario fails.
    const char* name;
    const char* source;
};

// The scn delimiter is needed because the scripts hold a bracket followed by a quote, as in
// "Gather Food (2x Ancient Coconut)", which would end a plain raw string. Some values follow from
// earlier steps: 100 health less 12.5 gives 87.5. In the clock scenario 13 hours on is still March
// 1 and 14 hours on is March 2, so the device's day must begin between 10:00 and 11:00. An
// unwritten key equals both 0 and an empty text, so absent and present are what tell it from a
// stored one.
const Scenario kPassing[] = {
    {"objects by name, tag, class and field", R"scn(
device A
A boot
expect A scene == "Lobby"
expect A label Title == "Welcome"
expect A label Hidden == "secret"        # a descendant's label, of an inactive object
expect A active Hidden == false
expect A exists Hidden == true
expect A exists Nothing == false
expect A active Nothing == false
expect A count tag Coin == 2             # the inactive coin does not count
expect A count name Coin == 2
expect A count component TestMenu == 1
expect A exists component:TestMenu == true
expect A label TestMenu.nameInput == ""
expect A label startButton == "Start"
expect A playing Music == true
expect A playing Quiet == false
)scn"},
    {"clicks, typing and operations with arguments", R"scn(
device A
A boot
A type nameInput "Rex"
expect A log contains "hello Rex"
expect A label nameInput == "Rex"
A op TestMenu.Add 2 0.5
expect A log contains "sum 2.50"
A op TestMenu@Menu.Greet "Ann"
expect A log count "hello" == 2
A op Panel.Ping                          # on an inactive object
expect A log contains "panel pinged"
A click startButton
expect A scene == "Main1"
)scn"},
    {"dialog box, description line and chat", R"scn(
device A
A boot
expect A dialog.open == false
A op DialogBox.DialogShow 2 1 "Mission 1" "Gather Food (2x Ancient Coconut)" "Do you accept?"
expect A dialog.open == true
expect A dialog.kind == 2
expect A dialog.icon == 1
expect A dialog.title == "Mission 1"
expect A dialog.subtitle ~ "^Gather Food \(2x"
expect A dialog.body ~ "accept\?"
A op DialogBox.DialogHide
expect A dialog.open != true
A op GameController.DescriptionAdd "Found 1/2 objects" 3.0
expect A description == "Found 1/2 objects"
A op Chat.PlayerJoined "000000000001Rex"
A op Chat.PlayerJoined "000000000002Ann"
expect A chat contains "Ann"
expect A chat !contains "Bob"
expect A chat ~ "^Rex"
)scn"},
    {"play offline writes the start values and spawns the avatar", R"scn(
device A name="Rex" over13=1
A play offline
wait 0.1
expect A scene == "Main1"
expect A profile ID == "000000000001"
expect A profile PlayerName == "Rex"
expect A profile Over13 == 1
expect A profile Release == 1
expect A profile DebugHide == 1
expect A profile MaxQuests == 60
expect A profile MusicOn == 1
expect A profile HorseBreed == 1
expect A profile CurrentQuest == 1
expect A profile CurrentLevel == 0
expect A profile OnlineMode == 1
expect A avatar.object == "DinoPrefab(Clone)"
expect A remote A.object == "DinoPrefab(Clone)"
expect A avatar.mode == 1
expect A avatar.still == true
expect A avatar.hunting == false
expect A avatar.health == 100
expect A avatar.maxHealth == 100
expect A avatar.trail == 0
expect A clip idle == true
expect A clip run == false
expect A distance Spawnpoint1 < 0.01
)scn"},
    {"play offline keeps what the profile already holds", R"scn(
device A
A profile set HorseBreed 7
A profile set MusicOn 0
A profile set ID "000000000042"
A play offline
expect A profile HorseBreed == 7
expect A profile MusicOn == 0
expect A profile ID == "000000000042"
)scn"},
    {"avatar fields through operations", R"scn(
device A
A play offline
wait 0.02
A op TestAvatar.Hunt true
A op TestAvatar.Hurt 12.5
A op TestAvatar@avatar:A.ShowTrail 3
expect A avatar.hunting == true
expect A avatar.health == 87.5
expect A avatar.health < 88
expect A avatar.health >= 87.4999
expect A avatar.trail == 3
)scn"},
    {"go, visit and away move the avatar into and out of triggers", R"scn(
device A
A play offline
wait 0.02
A go Pickup
wait 0.02
expect A description == "Found 1/2 objects"
expect A count name Pickup == 1
A visit Pickup
expect A description == "Found 2/2 objects"
expect A count name Pickup == 0
A away
expect A distance Spawnpoint1 == 500
A go 1 2 3
expect A distance Spawnpoint1 > 11.4
)scn"},
    {"the stick is held until changed", R"scn(
device A
A play offline
wait 0.1
expect A avatar.still == true
A stick 1 0
wait 0.1
expect A avatar.still == false
expect A avatar.mode == 2
)scn"},
    {"keys, touches, axes and pausing", R"scn(
device A
A boot
A key x
wait 0.1
expect A log count "key x down" == 1
expect A log count "key x up" == 1
expect A log contains "key x down in frame 1"
expect A log contains "key x up in frame 2"
A key x down
wait 0.1
expect A log count "key x up" == 1
A key x up
wait 0.02
expect A log count "key x up" == 2
A touch 100 200
wait 0.1
expect A log count "touch began at 100,200" == 1
expect A log count "touch ended at 100,200" == 1
A touch 5 6 down
wait 0.02
A touch 7 8 move
wait 0.02
A touch 7 8 up
wait 0.02
expect A log contains "touch began at 5,6"
expect A log contains "touch moved at 7,8"
expect A log contains "touch ended at 7,8"
A axis Horizontal 0.5
wait 0.02
expect A log contains "horizontal 0.50"
A pause
expect A log contains "went to the background"
A resume
expect A log contains "came back"
)scn"},
    {"services: clocks, adverts, analytics, links, screenshots", R"scn(
device A date=2027-03-01
A boot
A op TestMenu.Today
expect A log contains "device day 2027-03-01 00:00:00, trusted day 2027-03-01 00:00:00"
A clock +13h
A op TestMenu.Today
expect A log !contains "device day 2027-03-02"
A clock +1h
A op TestMenu.Today
expect A log contains "device day 2027-03-02 00:00:00, trusted day 2027-03-02 00:00:00"
A op TestMenu.WatchAd
wait 0.04
expect A log contains "ad finished"
A ads result skipped
A op TestMenu.WatchAd
wait 0.04
expect A log contains "ad skipped"
A ads ready false
A op TestMenu.WatchAd
wait 0.04
expect A log contains "ad failed"
A op TestMenu.Track "took_photo"
expect A analytics contains "took_photo"
A op TestMenu.Open "https://example.org/store"
expect A browser contains "example.org"
A op TestMenu.Snap
expect A screenshots == 1
)scn"},
    {"profile keys go to the half the key table gives them", R"scn(
device A
A boot
A profile set hShoes 40
A profile set MusicOn 0
A profile set Nickname "Rexy"
A op TestMenu.Where "hShoes"
A op TestMenu.Where "MusicOn"
A op TestMenu.Where "Nickname"
expect A log contains "hShoes in encrypted"
expect A log contains "MusicOn in plain"
expect A log contains "Nickname in plain"
expect A profile hShoes == 40
expect A profile Nickname == "Rexy"
expect A profile Unwritten == 0
expect A profile Unwritten == ""
expect A profile Unwritten absent
expect A profile hShoes present
expect A profile FriendsForever[0] == ""
expect A profile PlayerXPS[32] == 0
A profile erase
expect A profile hShoes absent
expect A profile Nickname absent
expect A profile MusicOn == 0
)scn"},
    {"a second boot is a cold start on the same profile", R"scn(
device A
A boot
A op TestMenu.Remember "Stars" 3
A op TestMenu.Greet "before"
A boot
expect A scene == "Lobby"
expect A log !contains "hello before"
expect A profile Stars == 3
)scn"},
};

// EXPECT rather than ASSERT lets the remaining scenarios run after one fails, and the trace in the
// message shows how far the failing one got.
TEST(Runner, ScenariosOfEverySubjectAndVerbPass) {
    for (const auto& s : kPassing) {
        Played p = play(s.source);
        EXPECT_TRUE(p.report.passed) << s.name << ":\n" << p.first() << "\n" << p.trace;
    }
}

// Scenarios that must fail at a given line with a given reason.
struct Failing {
    const char* source;
    // Only a beginning is compared, so an entry may stop before details that are not its concern,
    // such as the contents of a log after "got [".
    const char* report;  // the start of the FAIL line after "FAIL t.scn:"
};

// Each entry gives the line, the statement as written and the reason. Besides plain mismatches
// there are unknown names, values of the wrong type, and statements in the wrong place, such as a
// seed after the first device. The time limit is on the whole run: 24 hours are 86400 seconds, so
// "wait 86401" fails alone, and "wait 86400" fails after "wait 1" because together they make
// 86401.
const Failing kFailing[] = {
    {"device A\nA boot\nexpect A scene == \"Main1\"", "3: expect A scene == \"Main1\" -- expected \"Main1\", got \"Lobby\""},
    {"device A\nA boot\nexpect A count tag Coin > 2", "3: expect A count tag Coin > 2 -- expected > 2, got 2"},
    {"device A\nA boot\nexpect A log contains \"nope\"", "3: expect A log contains \"nope\" -- expected contains \"nope\", got ["},
    {"device A\nB boot", "2: B boot -- unknown device B"},
    {"device A\ndevice A", "2: device A -- there is already a device A"},
    {"device A\nexpect B scene == \"x\"", "2: expect B scene == \"x\" -- unknown device B"},
    {"device A\nA boot\nA fly", "3: A fly -- unknown word 'fly': not a verb of a device"},
    {"device A\nA boot\nA op NoSuchThing.Run", "3: A op NoSuchThing.Run -- unknown class NoSuchThing"},
    {"device A\nA boot\nA op TestMenu.Fly", "3: A op TestMenu.Fly -- unknown operation: TestMenu has no operation Fly"},
    {"device A\nA boot\nA op TestMenu.Greet 3", "3: A op TestMenu.Greet 3 -- TestMenu.Greet takes"},
    {"device A\nA boot\nA op TestMenu@Title.Greet \"x\"", "3: A op TestMenu@Title.Greet \"x\" -- Title has no TestMenu"},
    {"device A\nA boot\nA click nowhere", "3: A click nowhere -- no active object \"nowhere\" in scene Lobby"},
    {"device A\nA boot\nA click Hidden", "3: A click Hidden -- no active object \"Hidden\""},
    {"device A\nA boot\nA click lockedButton", "3: A click lockedButton -- the button lockedButton cannot be clicked"},
    {"device A\nA boot\nA click Title", "3: A click Title -- Title has no button"},
    {"device A\nA boot\nA type Title \"x\"", "3: A type Title \"x\" -- Title has no text input"},
    {"device A\nA boot\nA click TestMenu.nothing", "3: A click TestMenu.nothing -- TestMenu has no field nothing"},
    {"device A\nA boot\nA load Nowhere", "3: A load Nowhere -- no scene \"Nowhere\" in the game"},
    {"device A\nA boot\nA stick 1 0", "3: A stick 1 0 -- no Joystick in scene Lobby: the joystick is not built yet"},
    {"device A\nA boot\nA go Title", "3: A go Title -- no local avatar"},
    {"device A\nA boot\nA away", "3: A away -- no local avatar"},
    {"device A\nA play offline\nA visit Nothing", "3: A visit Nothing -- no active object \"Nothing\""},
    {"device A\nA play offline\nwait 0.1\nexpect A clip fly == true", "4: expect A clip fly == true -- the avatar's model has no clip \"fly\""},
    {"device A\nA boot\nexpect A count component Unheard == 0", "3: expect A count component Unheard == 0 -- unknown class Unheard"},
    {"device A\nA boot\nexpect A scene == 3", "3: expect A scene == 3 -- the value read is a text"},
    {"device A\nA boot\nexpect A players == \"two\"", "3: expect A players == \"two\" -- the value read is a number"},
    {"device A\nA boot\nexpect A log == \"x\"", "3: expect A log == \"x\" -- the value read is a list"},
    {"device A\nA boot\nexpect A dialog.open == 1", "3: expect A dialog.open == 1 -- the value read is true or false"},
    {"device A\nA boot\nexpect A profile hShoes[1] == 0", "3: expect A profile hShoes[1] == 0 -- hShoes is not an array key"},
    {"device A\nA boot\nexpect A remote Z.mode == 1", "3: expect A remote Z.mode == 1 -- unknown device Z"},
    {"device A\nA load Empty\nexpect A dialog.title == \"x\"",
     "3: expect A dialog.title == \"x\" -- expected \"x\", got nothing: no DialogBox in scene Empty: the dialog box is not built yet"},
    {"device A\nA load Empty\nexpect A description == \"x\"",
     "3: expect A description == \"x\" -- expected \"x\", got nothing: no GameController in scene Empty: the world screen is not built yet"},
    {"device A\nA load Empty\nexpect A chat contains \"x\"", "3: expect A chat contains \"x\" -- expected contains \"x\", got nothing: no Chat in scene Empty"},
    {"device A\nA load Empty\nexpect A avatar.mode == 1", "3: expect A avatar.mode == 1 -- expected 1, got nothing: no local avatar"},
    {"device A\nA boot\nwait-until A scene == \"Main1\" within 1",
     "3: wait-until A scene == \"Main1\" within 1 -- expected \"Main1\" within 1.000 s, got \"Lobby\""},
    {"device A\nwait 86401", "2: wait 86401 -- the world would run past 24 simulated hours"},
    {"device A\nwait 1\nwait 86400", "3: wait 86400 -- the world would run past 24 simulated hours"},
    {"device A\nframe 0.01", "2: frame 0.01 -- frame must come before the first device"},
    {"device A\nseed 3", "2: seed 3 -- seed must come before the first device"},
    {"device A\nserver none", "2: server none -- server local and server none come before the first device"},
    {"server stop\nserver stop", "2: server stop -- the server is already stopped"},
    {"server none\nserver stop", "2: server stop -- there is no server to stop"},
    {"server none\ndevice A\nA play online \"Test DINO\"",
     "3: A play online \"Test DINO\" -- could not connect to the room service: No room service"},
};

// Checks that each report starts with the expected text.
TEST(Runner, MistakesAndMismatchesFailAtTheirLineWithTheReason) {
    for (const auto& f : kFailing) {
        Played p = play(f.source);
        EXPECT_FALSE(p.report.passed) << f.source;
        std::string expected = std::string("FAIL t.scn:") + f.report;
        // Cutting the line to the expected length makes this a comparison of beginnings. A report
        // shorter than that is kept whole by substr, so it fails the comparison and is shown in
        // full.
        EXPECT_EQ(p.first().substr(0, expected.size()), expected) << f.source;
    }
}

// Uses an installer that has the menu but no world scene. The message must name both the missing
// scene and the reason, and here the whole line is compared.
TEST(Runner, AGameWithoutItsWorldSaysWhatIsMissing) {
    Played p = play("device A\nA play offline", false, std::nullopt, testing::installMenuOnly);
    EXPECT_EQ(p.first(), "FAIL t.scn:2: A play offline -- no scene \"Main1\" in the game: the world is not built yet");
}

// After a failed expectation about the dialog, the report adds the state of the dialog box and the
// description line, so the reader sees what was on screen without running again.
TEST(Runner, ADialogOrDescriptionMismatchShowsTheCurrentTexts) {
    Played p = play(R"scn(device A
A boot
A op DialogBox.DialogShow 1 0 "Hello" "" "Body text"
A op GameController.DescriptionAdd "Going well" 3.0
expect A dialog.title == "Goodbye")scn");
    // Three lines are the FAIL line and the two context lines. This has to be an ASSERT, since the
    // next checks index into the vector.
    ASSERT_EQ(p.report.lines.size(), 3u);
    EXPECT_EQ(p.report.lines[1],
              "  A dialog: open=true kind=1 icon=0 title=\"Hello\" subtitle=\"\" body=\"Body text\"");
    EXPECT_EQ(p.report.lines[2], "  A description: \"Going well\"");
}

TEST(Runner, ASyntaxErrorStopsTheFileBeforeAnythingRuns) {
    Played p = play("device A\nA boot\nwait 1\nA dance\n");
    EXPECT_EQ(p.first(), "FAIL t.scn:4: A dance -- unknown word 'dance': not a verb of a device");
    EXPECT_EQ(p.trace, "");
}

// Two devices share a room so that one call can be followed from both ends, as sent by A and as
// received by B. The last wait gives the call time to arrive before the script ends.
TEST(Runner, TheTraceShowsLogsScenesDialogsDescriptionsAndCalls) {
    Played p = play(R"scn(device A name="Rex"
device B name="Ann"
A play online "Test DINO"
B play online "Test DINO"
wait 0.1
A op DialogBox.DialogShow 2 1 "Mission 1" "Sub" "Body"
A op GameController.DescriptionAdd "Found 1/2 objects" 3.0
A op TestAvatar@avatar:A.Ping
wait 0.04)scn");
    // Stops here if the script failed, as the missing trace lines would then only hide the real
    // reason.
    ASSERT_TRUE(p.report.passed) << p.first();
    // The pieces begin after the time stamp, so the test does not depend on the exact moment of
    // each event.
    for (const char* line : {"] log: Loaded scene Main1", "A] scene: Main1",
                             "A] dialog: open kind=2 icon=1 \"Mission 1\" / \"Sub\" / \"Body\"",
                             "A] description: \"Found 1/2 objects\"", "A] sent: Pong(\"A\") to all",
                             "B] received: Pong(\"A\") from actor 1"})
        EXPECT_NE(p.trace.find(line), std::string::npos) << line << "\n" << p.trace;
    // Times come first: the call reaches B at the start of the next frame.
    EXPECT_NE(p.trace.find("B] received: Pong"), std::string::npos);
}

// Scenarios across devices and the room server: the same in process and over the network.
const Scenario kRoom[] = {
    {"two players meet in a room", R"scn(
device A name="Rex"
device B name="Ann"
A play online "Test DINO"
B play online "Test DINO"
wait 0.1
expect A scene == "Main1"
expect A room == "Test DINO"
expect A players == 2
expect B players == 2
expect server rooms == 1
expect server players "Test DINO" == 2
expect A profile LatestRoom == "Test DINO"
expect A avatar.object == "DinoPrefab(Clone)"
expect A remote B.object == "DinoPrefab(Clone)"
expect A remote B.nametag == "actor 2"
expect B remote A.nametag == "actor 1"
expect A exists avatar:B == true
A op TestAvatar@avatar:A.Ping
expect A sent count Pong == 1
expect A sent contains "Pong"
expect A log contains "pong from A"
expect B log !contains "pong from A"
wait 0.02
expect B log contains "pong from A"
B disconnect
wait 0.1
expect A players == 1
expect server players "Test DINO" == 1
expect A remote B.object absent
)scn"},
    {"the server goes away and comes back empty", R"scn(
device A name="Rex"
A play online "Test DINO"
expect server rooms == 1
server stop
wait 0.1
expect A room == ""
expect server rooms == 0
server start
expect server rooms == 0
)scn"},
    {"latency delays room traffic", R"scn(
latency 0.1
device A name="Rex"
device B name="Ann"
A play online "Test DINO"
B play online "Test DINO"
wait 0.5
A op TestAvatar@avatar:A.Ping
wait 0.06
expect B log !contains "pong from A"
wait-until B log contains "pong from A" within 0.2
)scn"},
};

// Timing matters in these scripts. A's own ping is in its log at once, while B has it only after a
// wait of 0.02. With a latency of 0.1, a wait of 0.06 is too short for the call to arrive, and the
// wait-until then allows 0.2 more, 0.26 in all.
TEST(Runner, RoomScenariosPassInProcess) {
    for (const auto& s : kRoom) {
        Played p = play(s.source);
        EXPECT_TRUE(p.report.passed) << s.name << ":\n" << p.first() << "\n" << p.trace;
    }
}

// Runs the same table with net set, so a difference between the two room services shows up as a
// scenario that passes in one test and fails in the other.
TEST(Runner, RoomScenariosPassOverTheNetwork) {
    // A build may lack the networked service; the test is then reported as skipped and not as
    // passed.
    if (!netBackendAvailable()) GTEST_SKIP() << "this build has no networked room service";
    for (const auto& s : kRoom) {
        Played p = play(s.source, true);
        EXPECT_TRUE(p.report.passed) << s.name << ":\n" << p.first() << "\n" << p.trace;
    }
}

// The identity start-up draws, as a failing expectation reports it.
std::string drawnIdentity(std::optional<std::uint64_t> seed, const char* fileSeed = "") {
    // Expects an empty ID on purpose, so that the runner fails and prints the real one. The file's
    // seed goes in front because a seed statement must come before the first device.
    Played p = play(std::string(fileSeed) + "device A\nA play offline\nexpect A profile ID == \"\"", false, seed);
    auto at = p.first().find("got \"");
    // The mark got " is 5 characters long and an identity has 12, so from got "000000000042" this
    // takes 000000000042. If the mark is not there, the whole line is returned, which makes the
    // failing comparison readable.
    return at == std::string::npos ? p.first() : p.first().substr(at + 5, 12);
}

// The recorder must list what the wrapped client accepted, not what the game tried to send. Calls
// are made in three states: unconnected, connected but outside a room, and inside one.
TEST(RecordingRoomClient, CountsOnlyTheCallsTheClientReallySends) {
    // Declared before the client built on it, so it is destroyed after that client.
    platform::LocalRoomServer server;
    RecordingRoomClient room(std::make_unique<platform::LocalRoomClient>(server), {}, [] { return std::int64_t{0}; });
    std::int64_t now = 0;
    // One step of the simulation: the server is brought up to the new time first, and then the
    // client hands out what has arrived. Connecting and creating a room each need such a step
    // before they take effect here.
    auto frame = [&] {
        now += 20'000;
        server.advanceTo(now);
        room.dispatch();
    };
    // Outside a room the client refuses every call: nothing was sent.
    room.rpc("Pong", {platform::Value("A")}, platform::CallTarget::all());
    room.connect("v1.0", "000000000001Rex");
    frame();
    // Being connected is not enough: the client still refuses the call as long as it is in no
    // room, so the list stays empty after two attempts.
    room.rpc("Pong", {platform::Value("A")}, platform::CallTarget::all());
    EXPECT_TRUE(room.sent().empty());

    room.createRoom("Test DINO", {});
    frame();
    // The calls below count only inside a room, so there is no point in going on without one.
    ASSERT_TRUE(room.inRoom());
    room.rpc("Pong", {platform::Value("A")}, platform::CallTarget::all());
    // Beyond the service's bounds: refused by the client as well.
    room.rpc(std::string(200, 'x'), {}, platform::CallTarget::all());
    // Two calls were made in the room, but the one with a name of 200 characters was refused. The
    // size is asserted before the first element is read.
    ASSERT_EQ(room.sent().size(), 1u);
    EXPECT_EQ(room.sent()[0].name, "Pong");
}

// Compares identities drawn by separate runs. Two runs without any seed must agree as well, so the
// default has to be a fixed value and not something like the time of day.
TEST(Runner, TheSameSeedGivesTheSameRunAndTrace) {
    EXPECT_EQ(drawnIdentity(std::nullopt), drawnIdentity(std::nullopt));
    // Shows that the seed really reaches the draw; without this, a constant identity would satisfy
    // the other comparisons.
    EXPECT_NE(drawnIdentity(std::nullopt, "seed 1\n"), drawnIdentity(std::nullopt, "seed 2\n"));
    // --seed overrides the file's seed.
    EXPECT_EQ(drawnIdentity(5, "seed 1\n"), drawnIdentity(std::nullopt, "seed 5\n"));

    // The first room scenario has two devices, a call between them and a disconnect, so equal
    // traces also cover the order of events across devices and the server.
    const char* source = kRoom[0].source;
    EXPECT_EQ(play(source).trace, play(source).trace);
}

TEST(Runner, DeviceSeedsAreStableAndDifferByName) {
    // Pinned: every scenario's randomness depends on this function staying the same.
    EXPECT_EQ(deviceSeed(1, "A"), deviceSeed(1, "A"));
    // Changing the world seed, the name or the third argument alone must each give another result,
    // so devices in one world do not share a random sequence.
    EXPECT_NE(deviceSeed(1, "A"), deviceSeed(1, "B"));
    EXPECT_NE(deviceSeed(1, "A"), deviceSeed(2, "A"));
    EXPECT_NE(deviceSeed(1, "A", 0), deviceSeed(1, "A", 1));
    // Comparing two calls with each other would pass for any repeatable function. Only this fixed
    // number notices when the calculation itself changes, which would alter the random choices in
    // existing scenarios.
    EXPECT_EQ(deviceSeed(1, "A"), 0x1fcd1ac07bb30c63ull) << std::hex << deviceSeed(1, "A");
}

TEST(Runner, EachDeviceProfileLivesInATemporaryFolderRemovedAfterwards) {
    // Kept outside the block, because the path is needed after the world that owns the folder is
    // gone.
    std::filesystem::path folder;
    {
        WorldOptions options;
        options.install = testing::installTestGame;
        World world(options);
        // Adds the device directly, without a script, so the test can hold on to the world and
        // decide when it is destroyed.
        DeviceStatement d;
        d.name = "A";
        auto sim = world.addDevice(d);
        // Adding a device can fail and then carries an error text, so the result is checked before
        // it is dereferenced.
        ASSERT_TRUE(sim) << sim.error();
        folder = (*sim)->folder();
        EXPECT_TRUE(std::filesystem::exists(folder / "profile.db"));
        ASSERT_NE((*sim)->device().profileDatabase(), nullptr);
    }
    // Leaving the block destroyed the world, and that alone must have removed the folder with the
    // profile in it.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// Runs three files, of which one passes, one fails and one does not exist, and compares the
// complete output, including the order and the final count.
TEST(Runner, FilesAreReportedOneByOneThenCounted) {
    auto dir = std::filesystem::temp_directory_path() / "fernwild-sim-runner-test";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // runner reads it.
    auto write = [&](const char* name, const char* text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    std::string good = write("good.scn", "device A\nA boot\nexpect A scene == \"Lobby\"\n");
    std::string bad = write("bad.scn", "device A\nA boot\n\nexpect A scene == \"Main1\"\n");
    RunOptions options;
    options.install = testing::installTestGame;

    std::ostringstream out;
    EXPECT_EQ(runFiles({good, bad, (dir / "missing.scn").string()}, options, out), 1);
    EXPECT_EQ(out.str(), "PASS " + good + "\nFAIL " + bad +
                             ":4: expect A scene == \"Main1\" -- expected \"Main1\", got \"Lobby\"\nFAIL " +
                             (dir / "missing.scn").string() + ":0: -- cannot read the file\n1 passed, 2 failed\n");
    std::ostringstream allGood;
    // The same path given twice is run and counted twice.
    EXPECT_EQ(runFiles({good, good}, options, allGood), 0);
    EXPECT_EQ(allGood.str(), "PASS " + good + "\nPASS " + good + "\n2 passed, 0 failed\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fw::sim
