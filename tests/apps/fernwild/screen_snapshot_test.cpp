// What a player sees on the game's own scenes at the two terminal sizes a child plays on: the
// onboarding pages, a dialog over the world's buttons, and the world with its goal out of sight.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>

#include "apps/fernwild/client_test_support.h"
#include "fernwild/client_options.h"
#include "fernwild/input_map.h"
#include "fernwild/scene_renderer.h"
#include "gamekit/game_state.h"
#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/scene.h"
#include "platform/room/local_room_server.h"
#include "profile/device_profile.h"
#include "profile/startup.h"
#include "scenes/game.h"
#include "social/chat.h"
#include "social/player_list.h"

namespace fw::client {
namespace {

using platform::Device;
using testing::trimmedRows;

// Advances the device one fixed step at a time, so a timer or animation passes through its
// intermediate frames as it would in play. The loop counts its own time and does not read the
// device's clock, so 0.02 has to stay equal to kFixedStepMicros. Half a second comes to about 25
// steps. The running sum is a double and rounding can add a step, so no caller should rely on an
// exact frame count. Zero seconds advances nothing.
void run(Device& d, double seconds) {
    for (double t = 0; t < seconds; t += 0.02) d.advance(platform::kFixedStepMicros);
}

// Leaves the game's scenes installed but none loaded. The callers rely on that gap: what they
// write to the profile and the game state must be in place before loadScene, because the scene
// starts from it.
std::unique_ptr<Device> gameDevice() {
    auto d = std::make_unique<Device>();
    scenes::installGame(*d);
    return d;
}

// A first-time player at the name step of onboarding.
std::unique_ptr<Device> namePage() {
    // Unlike the world fixtures, this one writes nothing to the profile before loading, so the
    // onboarding meets an untouched device.
    auto d = gameDevice();
    d->loadScene("StoryIntro");
    // Lets the page start up and settle before anyone looks at it. The snapshots compare exact
    // cells, so a page still moving into place would not match.
    run(*d, 0.5);
    return d;
}

// ... who took the generated name: the greeting.
std::unique_ptr<Device> greetingPage() {
    // Continues from the name step and does not load a scene of its own, so a change to namePage()
    // also changes what the greeting snapshot starts from.
    auto d = namePage();
    // Clicks the widget itself and not a cell of the grid, so this fixture does not depend on a
    // terminal size or on where the renderer puts the button.
    d->activeScene()->findIncludingInactive("acceptNameButton")->get<platform::Button>()->click();
    run(*d, 0.5);
    return d;
}

// In the world, offline, as the menu leaves a first-time player.
std::unique_ptr<Device> world() {
    auto d = gameDevice();
    // The three preparations come in this order for a reason: play values first, then the offline
    // flag, then the load. Main1 reads its starting conditions as it comes up, and a value set
    // afterwards would reach a scene already running.
    game::writePlayValues(*d);
    d->state<game::GameState>().OfflinePlay = true;
    d->loadScene("Main1");
    run(*d, 1);
    return d;
}

// ... with coins from missions: a balance of two digits fills its button.
std::unique_ptr<Device> richWorld() {
    // Repeats the steps of world() because the balance has to be changed between writePlayValues
    // and loadScene, and world() has already loaded the scene when it returns.
    auto d = gameDevice();
    game::writePlayValues(*d);
    // This is the number the coin button shows: 120 here reads "coins 120" in TopButtonsApart80,
    // where the plain world() shows "coins 0". It is set after writePlayValues, so nothing that
    // function writes can replace it.
    game::profileOf(*d).setInt("hShoes", 120);
    d->state<game::GameState>().OfflinePlay = true;
    d->loadScene("Main1");
    run(*d, 1);
    return d;
}

// Standing in the mission giver's circle: the first mission is offered over the world's buttons.
std::unique_ptr<Device> missionOffer() {
    auto d = world();
    platform::Object* avatar = d->activeScene()->findWithTag("Player");
    // Puts the avatar straight onto the quest collider's position, with no walking, so the fixture
    // needs neither input nor a route across the island.
    avatar->setPosition(d->activeScene()->find("QuestCollider")->position());
    // Moving the avatar does not by itself stop it. Clearing the velocity keeps motion left from
    // the first second in the world from carrying it out of the circle before the offer opens.
    if (auto* body = avatar->get<platform::RigidBody>()) body->setVelocity({});
    // The overlap is only noticed while frames run, and the panel then needs time to open. A
    // snapshot taken right after the move could still show the bare world.
    run(*d, 1);
    return d;
}

// One case of the table below. The name becomes the last part of the test's name, so it has to be
// unique and made of letters, digits or underscores, as GoogleTest requires.
struct Screen {
    const char* name;
    // A factory and not a finished device: the simulation runs inside the test that needs it, and
    // cases that share a factory, such as NamePage80 and NamePage120, still get a device each.
    std::function<std::unique_ptr<Device>()> make;
    // The size of the whole terminal in cells. The layout is computed for this size even when the
    // crop compares just a small part of it.
    int columns, rows;
    CellRect crop;  // the part of the screen compared
    // One string for each row of the crop, so its length must equal the crop's height: {12, 2, 56,
    // 21} needs 21 strings. Leading blanks count, measured from the crop's left edge, and trailing
    // blanks must be left off.
    std::vector<std::string> expected;
    // The buttons that take keys and clicks, by caption, in any order; empty: not checked.
    std::vector<std::string> takesInput;
};

// The rows of a part of the grid, each without its trailing blanks.
std::vector<std::string> cropped(const CellGrid& grid, const CellRect& crop) {
    // A blank row stays in the result as an empty string, so a widget that moves up or down by one
    // row fails the comparison.
    std::vector<std::string> rows;
    // The bounds are half open: {40, 1, 40, 1} reads row 1 alone, columns 40 to 79. Nothing is
    // clamped here, so the crop has to lie within the grid.
    for (int y = crop.y; y < crop.y + crop.height; ++y) {
        std::u32string row;
        for (int x = crop.x; x < crop.x + crop.width; ++x) row += grid.at(x, y).ch;
        while (!row.empty() && row.back() == U' ') row.pop_back();
        // Encoding comes last. Until then one cell is one code point, so trimming removes whole
        // cells, and a character of several bytes cannot be split.
        rows.push_back(encodeUtf8(row));
    }
    return rows;
}

// Carries no state; it just ties the table to the test. GoogleTest registers these cases under
// Renderer/Screens, while the plain tests further down belong to Screens, so a filter for one
// group does not select the other.
class Screens : public ::testing::TestWithParam<Screen> {};

// Checks a screen in two ways: the picture, cell by cell, and then which buttons the renderer
// offers for input. The picture check does not stop the test, so one run can report both kinds of
// difference.
TEST_P(Screens, ShowWhatAPhoneWouldAndOnlyItsFrontButtonsTakeInput) {
    const Screen& screen = GetParam();
    auto d = screen.make();
    // The renderer fits the canvas to the size of the grid it is given, which is why one scene can
    // be compared at 80 x 24 and at 120 x 40.
    CellGrid grid(screen.columns, screen.rows);
    SceneRenderer renderer;
    // The key labels in the expected rows, such as "[v] Camera", come from the router's render
    // options. Rendering without them would change the text and its layout.
    InputRouter keys(*d);
    renderer.render(*d, grid, keys.renderOptions());
    EXPECT_EQ(cropped(grid, screen.crop), screen.expected);
    if (screen.takesInput.empty()) return;
    // Hotspots are the result of the render call above, so they must be read afterwards and from
    // the same renderer. The list can hold other widgets too; the cast keeps the buttons, and of
    // those just the ones that would react.
    std::vector<std::string> pressable;
    for (const auto& h : renderer.hotspots())
        if (auto* b = dynamic_cast<const platform::Button*>(h.widget.get()); b && h.interactable) pressable.push_back(b->caption());
    // A copy, because the parameter is const and has to be sorted. With both sides sorted the
    // order of drawing does not matter, but the number still does: a second "No" or a world button
    // left active under the dialog makes the lists differ.
    std::vector<std::string> expected = screen.takesInput;
    std::sort(pressable.begin(), pressable.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pressable, expected);
}

// The onboarding pages, one at a time; the first mission's offer over the world, whose buttons
// have made way; the world with the mission giver north, out of sight: the arrow and its metres.
INSTANTIATE_TEST_SUITE_P(
    Renderer, Screens,
    ::testing::Values(
        Screen{"NamePage80", namePage, 80, 24, {0, 0, 80, 24},
               {
                   "",
                   "                      I am 13 or older     I am under 13",
                   "            +------------------------------------------------------+",
                   "            |                       Choose a name.                 |",
                   "            |                                                      |",
                   "            |                You can't change this later.          |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                    Fearsome-Blood                    |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |           Another name       Use this name           |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                     Type my own                      |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                        Accept                        |",
                   "            |                                                      |",
                   "            +------------------------------------------------------+",
                   "",
                   "",
               },
               {"I am 13 or older", "I am under 13", "Another name", "Use this name", "Type my own", "Accept"}},
        Screen{"NamePage120", namePage, 120, 40, {0, 0, 120, 40},
               {
                   "",
                   "                                     I am 13 or older               I am under 13",
                   "",
                   "",
                   "                  +----------------------------------------------------------------------------------+",
                   "                  |                                                                                  |",
                   "                  |                                       Choose a name.                             |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                You can't change this later.                      |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                  Fearsome-Blood                                  |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                    Another name                 Use this name                    |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                   Type my own                                    |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  |                                      Accept                                      |",
                   "                  |                                                                                  |",
                   "                  |                                                                                  |",
                   "                  +----------------------------------------------------------------------------------+",
                   "",
                   "",
                   "",
                   "",
               },
               {"I am 13 or older", "I am under 13", "Another name", "Use this name", "Type my own", "Accept"}},
        Screen{"Greeting80", greetingPage, 80, 24, {0, 0, 80, 24},
               {
                   "",
                   "",
                   "            +------------------------------------------------------+",
                   "            |                     Hi Fearsome-Blood!               |",
                   "            |                                                      |",
                   "            |               Become the strongest Dinosaur!         |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                                                      |",
                   "            |                             Let's go!                |",
                   "            |                                                      |",
                   "            +------------------------------------------------------+",
                   "",
                   "",
               },
               {"Let's go!"}},
        Screen{"MissionOffer80", missionOffer, 80, 24, {12, 2, 56, 21},
               {
                   "+------------------------------------------------------+",
                   "|                          Mission 1                   |",
                   "|                                                      |",
                   "|              Gather Food (2x Ancient Coconut)        |",
                   "|                                                      |",
                   "|                                                      |",
                   "| Welcome to Zevi Zureza! Here you will learn new      |",
                   "| skills and set other dinosaurs free. Remember, when  |",
                   "| you set a Dinosaur free, you can play as them as     |",
                   "| well!                                                |",
                   "|                                                      |",
                   "| Start by gathering some food. Collect 2 Ancient      |",
                   "| Coconuts.                                            |",
                   "|                                                      |",
                   "|                                                      |",
                   "|                                                      |",
                   "|                                                      |",
                   "|    Start          No                                 |",
                   "|                                                      |",
                   "+------------------------------------------------------+",
                   "     \"  \"       \"  \"           ,\"   ,",
               },
               {"Start", "No"}},
        Screen{"MissionOffer120", missionOffer, 120, 40, {18, 8, 84, 30},
               {
                   "|                                                                                  |",
                   "|                              Gather Food (2x Ancient Coconut)                    |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|   Welcome to Zevi Zureza! Here you will learn new skills and set other           |",
                   "|   dinosaurs free. Remember, when you set a Dinosaur free, you can play as them   |",
                   "|   as well!                                                                       |",
                   "|                                                                                  |",
                   "|   Start by gathering some food. Collect 2 Ancient Coconuts.                      |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "|         Start                No                                                  |",
                   "|                                                                                  |",
                   "|                                                                                  |",
                   "+----------------------------------------------------------------------------------+",
                   "     ,      \"                \"            ,       \" \"          , \"        ,       \",",
                   " \"\"           ,      ,   ,                  \",,    \"    ,        ,,  \"  \"",
               },
               {"Start", "No"}},
        Screen{"GoalOutOfSight80", world, 80, 24, {28, 1, 52, 4},
               {
                   "o      ,      coins 0 crystal 0 [v] Camera [c] Photo",
                   "     ,    \"         \"        \" ,",
                   "\"  \"   ,             ,   ,           +  ,- [m] Quit",
                   "  \"      20 m ^        ,                         \"",
               },
               {}},
        // The buttons along the top keep a blank between them, however long the balance.
        Screen{"TopButtonsApart80", richWorld, 80, 24, {40, 1, 40, 1}, {"coins 120 crystal 0 [v] Camera [c] Photo"}, {}},
        Screen{"GoalOutOfSight120", world, 120, 40, {40, 1, 80, 6},
               {
                   " ,\", \" \"\" ,        , \"  \"        coins 0     crystal 0      [v]        [c]     ,",
                   "                   \"                                       Camera     Photo    ,",
                   ",         \"    \"                 ,              ,   \"              \"          ,",
                   "  \"        \"          ,\",  ,       ,\"      \"  ,",
                   "        ,            \"  ,                           ,     +     -    [m] Quit",
                   "\"    ,      ,     20 m ^     ,      ,   ,        ,   , ,                       ,",
               },
               {}}),
    [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.name); });

// The whole screen as text, one row a line.
std::string screenText(Device& d, const InputRouter& keys, int columns, int rows) {
    // Grid and renderer are new for each call, so nothing from an earlier size or frame can show
    // through. What does carry over between calls is in the device and the router, which the
    // caller owns.
    CellGrid grid(columns, rows);
    SceneRenderer renderer;
    renderer.render(d, grid, keys.renderOptions());
    std::string screen;
    for (const auto& row : trimmedRows(grid)) screen += row + "\n";
    return screen;
}

// Works on its own copy, so the caller keeps the original text for its failure message.
std::string lowered(std::string text) {
    // The screen is UTF-8, whose bytes above 0x7F may be negative as char, and std::tolower is
    // undefined for such values. Going through unsigned char first keeps the argument in range.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The debug overlay is a developer's tool: neither the world nor the child's key help points to it,
// --help does, and its key still shows it.
TEST(Screens, TheDebugOverlayIsToldToDevelopersNotToAChild) {
    auto d = world();
    InputRouter keys(*d);
    for (auto [columns, rows] : {std::pair{80, 24}, std::pair{120, 40}}) {
        // Both sizes are checked because a wider terminal has room for text that a narrow one
        // leaves out.
        const std::string screen = screenText(*d, keys, columns, rows);
        EXPECT_EQ(lowered(screen).find("debug"), std::string::npos) << screen;
    }
    // Help lines and usage are separate texts: the first are what the router shows during play,
    // the second is what the command line prints. The word must be missing from one and present in
    // the other.
    for (const std::string& line : keys.helpLines()) EXPECT_EQ(lowered(line).find("debug"), std::string::npos) << line;
    EXPECT_NE(kUsage.find("debug overlay"), std::string_view::npos);

    // The key goes through the same cycle as in play: the router takes the event, the device runs
    // a frame, and afterFrame closes it. Leaving out a step would test the overlay under
    // conditions the client does not have.
    keys.handle(KeyEvent::character(U'q'), 0, {});
    d->advance(platform::kFixedStepMicros);
    keys.afterFrame();
    // A few more frames give the overlay time to appear before the screen is read.
    run(*d, 0.1);
    // The overlay is recognised by a text it prints, because it need not contain the word searched
    // for above. The same router has to be used for this render, as it is the one that handled the
    // key.
    EXPECT_NE(screenText(*d, keys, 80, 24).find("isMasterClient"), std::string::npos) << screenText(*d, keys, 80, 24);
}

// A first arrival: the island's introduction has its skip button where the world screen's buttons
// come back once it is pressed. The button shows, and, pressed, goes without covering them.
TEST(Screens, TheIntroductionsSkipButtonLeavesTheWorldScreensButtonsWhole) {
    auto d = world();
    // world() has already run one second, so about six have passed since the scene was loaded.
    // That leaves a margin over the five the button needs.
    run(*d, 5);  // the skip button comes 5 s in
    InputRouter keys(*d);
    // Proves that the button was really on screen first. Without this, the later checks that
    // "Skip" is missing would also pass if it had never appeared.
    for (auto [columns, rows] : {std::pair{80, 24}, std::pair{120, 40}})
        EXPECT_NE(screenText(*d, keys, columns, rows).find("Skip"), std::string::npos);
    d->activeScene()->findIncludingInactive("skipButton")->get<platform::Button>()->click();
    // Looks at each of 25 frames, about half a second, and not just at the end state. A button
    // that covered its neighbours while fading or sliding away would show in a single frame and be
    // gone by the last.
    for (int frame = 0; frame < 25; ++frame) {
        d->advance(platform::kFixedStepMicros);
        for (auto [columns, rows] : {std::pair{80, 24}, std::pair{120, 40}}) {
            // The failure happens inside two loops, so the trace names the size and the frame; the
            // screen text alone would not tell which pass it came from.
            SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows) + ", frame " + std::to_string(frame));
            const std::string screen = screenText(*d, keys, columns, rows);
            EXPECT_NE(screen.find("Journal"), std::string::npos) << screen;
            EXPECT_NE(screen.find("[m]"), std::string::npos) << screen;  // the quit button's key
            // Has to hold from the first frame after the click: the button may not linger while
            // the world's buttons come back.
            EXPECT_EQ(screen.find("Skip"), std::string::npos) << screen;
        }
    }
}

// Players on their phones in one room of an in-process server, stepped together.
struct Room {
    // Declared before the devices because their clients are built on it. Members are destroyed in
    // reverse order, so the devices go first and the server outlives them.
    platform::LocalRoomServer server;
    std::vector<std::unique_ptr<Device>> devices;
    // The server's clock in microseconds. It moves only in step(), together with the devices, so a
    // run does not depend on real time and repeats exactly.
    std::int64_t now = 0;

    // One frame for the whole room. At 0.02 s a frame, step(50) is one second and step(300) six.
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            now += platform::kFixedStepMicros;
            // The server goes first, so that within a frame each device meets a server already at
            // the new time. It takes an absolute time, while the devices take the length of the
            // step.
            server.advanceTo(now);
            for (auto& d : devices) d->advance(platform::kFixedStepMicros);
        }
    }
    // Every player (a network name: the ID, then the name) connects, the first makes the room and
    // the others join it, and all go to the island; `profile` adds to what the menus write.
    bool arrive(const std::vector<std::string>& names, const std::function<void(Device&)>& profile = {}) {
        for (const std::string& name : names) {
            platform::DeviceParts parts;
            // The same network name is given to the device and to the connection below. In
            // "000000000001Rex" the first twelve digits are the ID, and the screen shows just the
            // rest.
            parts.name = name;
            parts.room = std::make_unique<platform::LocalRoomClient>(server);
            auto d = std::make_unique<Device>(std::move(parts));
            scenes::installGame(*d);
            game::writePlayValues(*d);
            // Runs after the usual play values, so a test's own setting wins, and before the
            // connection and the scene load, so both see it. An empty function is allowed and
            // skipped.
            if (profile) profile(*d);
            d->room().connect("v1.0", name);
            // The device is moved away here, so whatever uses d has to come before this line.
            devices.push_back(std::move(d));
        }
        // Connecting, creating and joining are requests that are answered over the following
        // frames. Each gets five frames before the next one builds on it; joining in the same
        // frame as the creation could ask for a room that does not exist yet.
        step(5);
        devices[0]->room().createRoom("Chat DINO", {});
        step(5);
        for (std::size_t i = 1; i < devices.size(); ++i) devices[i]->room().joinRoom("Chat DINO");
        step(5);
        for (auto& d : devices) {
            // A player who did not get in ends the setup with false, which the callers'
            // ASSERT_TRUE turns into a clear failure before any test looks for widgets on an
            // island that was not loaded.
            if (!d->room().inRoom()) return false;
            // Paused before the load, so that messages from players already in the room are held
            // back while this one has no island to receive them. Nothing in this struct lifts the
            // pause.
            d->room().setDeliveryPaused(true);
            d->loadScene("Main1");
        }
        // No frame has run since the scenes were requested. Callers have to step on until what
        // they want to look at is there.
        return true;
    }
};

// The journal opened by a returning player covers part of the world screen's buttons, its own
// button among them: what it overlaps is hidden whole, never a word cut at its edge, and takes no
// click; its close button does.
TEST(Screens, AnOpenPanelHidesTheButtonsItOverlapsWhole) {
    auto d = gameDevice();
    game::writePlayValues(*d);
    // Must be set before the load, like the other values. With the introduction out of the way,
    // the world screen's buttons are available after the first second.
    game::profileOf(*d).setInt("IntroCagesShown", 1);  // the island's introduction was seen before
    d->state<game::GameState>().OfflinePlay = true;
    d->loadScene("Main1");
    run(*d, 1);
    // The ordinary find is enough here, as the button belongs to the world screen that is showing;
    // the tests that go for the skip button use findIncludingInactive.
    d->activeScene()->find("journalButton")->get<platform::Button>()->click();
    // Gives the panel a second to open, so that the overlap is judged at its final position.
    run(*d, 1);
    InputRouter keys(*d);
    for (auto [columns, rows] : {std::pair{80, 24}, std::pair{120, 40}}) {
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
        CellGrid grid(columns, rows);
        SceneRenderer renderer;
        renderer.render(*d, grid, keys.renderOptions());
        std::string screen;
        for (const auto& row : trimmedRows(grid)) screen += row + "\n";
        for (const std::string& row : trimmedRows(grid)) {
            // Searching without the first letter catches a caption whose left end was covered. A
            // row reading "ournal" fails the check inside, one with "Journal" whole passes, and
            // one with neither is fine too, since the button may be hidden.
            if (row.find("ournal") != std::string::npos) {
                EXPECT_NE(row.find("Journal"), std::string::npos) << screen;
            }
        }
        // Hotspots are collected without looking at whether they are interactable, which is
        // stricter than in the snapshot test: the covered button may not leave even an inactive
        // spot under the panel.
        std::vector<std::string> pressable;
        for (const auto& h : renderer.hotspots())
            if (auto* b = dynamic_cast<const platform::Button*>(h.widget.get())) pressable.push_back(b->caption());
        // Without this, a render that produced no hotspots would pass the next line. Captions are
        // compared whole, so a longer caption containing the word does not count.
        EXPECT_NE(std::find(pressable.begin(), pressable.end(), "Close"), pressable.end()) << screen;
        EXPECT_EQ(std::find(pressable.begin(), pressable.end(), "Journal"), pressable.end()) << screen;
    }
}

// Two new players in one room. Rex skips the island's introduction, opens the chat and reads Ann's
// line beside the hint to his first mission, then opens the player list to look her up: the chat
// and the rest both read, at both terminal sizes; then her biography, which covers the chat.
TEST(Screens, TheOpenChatReadsBesideTheWorldsHintsAndThePlayerList) {
    Room room;
    ASSERT_TRUE(room.arrive({"000000000001Rex", "000000000002Ann"}, [](Device& d) {
        // Applied to both devices: Rex has to read the chat and Ann has to write in it.
        game::profileOf(d).setInt("Over13", 1);  // chat is for players of 13 and over
    }));
    auto& devices = room.devices;
    auto step = [&](int frames) { room.step(frames); };
    step(300);  // the skip button of the island's introduction comes after 5 s
    // The rest is seen through Rex's device; Ann's is used just to send her line.
    Device& r = *devices[0];
    platform::Object* skip = r.activeScene()->findIncludingInactive("skipButton");
    // Makes sure the button is showing before it is clicked. The lookup also finds inactive
    // objects, so finding it would not prove that the introduction had got that far.
    ASSERT_TRUE(skip && skip->activeInHierarchy());
    skip->get<platform::Button>()->click();
    step(50);
    auto* chat = r.activeScene()->findComponent<game::Chat>();
    ASSERT_TRUE(chat);
    // This is a toggle, and the panel starts closed, so it is called just once. A second call
    // would hide the chat that the following checks expect.
    chat->ToggleChatPanel();
    // Ann's line is entered directly in her input field. Her own panel need not be opened, because
    // no one looks at her screen.
    auto* input = devices[1]->activeScene()->findComponent<game::Chat>()->chatInput.get();
    ASSERT_TRUE(input);
    input->setText("see you at the beach");
    input->submit();
    // Submitting only sends the line. It reaches Rex through the server over the following frames,
    // which is why the whole room is stepped and not one device.
    step(50);

    // Looks for each text in the screen as joined rows, so a text has to stand unbroken on one row
    // to be found. That is why the mission hint is given in two parts, "... for your first" and
    // "mission!", which match whether or not the line wraps between them.
    auto expectReadable = [&](const std::vector<std::string>& texts) {
        for (auto [columns, rows] : {std::pair{120, 40}, std::pair{80, 24}}) {
            SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
            CellGrid grid(columns, rows);
            SceneRenderer renderer;
            InputRouter keys(r);
            renderer.render(r, grid, keys.renderOptions());
            std::string screen;
            for (const auto& row : testing::trimmedRows(grid)) screen += row + "\n";
            for (const std::string& text : texts) EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
        }
    };
    {
        SCOPED_TRACE("the world");
        // The hint may wrap on a narrow terminal.
        expectReadable({"Ann: see you at the beach", "EVERYONE", "Visit Dive ziz Iruro for your first", "mission!"});
    }
    // The chat is left open on purpose, so the list has to make room beside it and Ann's line is
    // expected again below.
    r.activeScene()->findComponent<game::PlayerList>()->OpenPlayList();
    step(50);
    {
        SCOPED_TRACE("the player list");
        // The blank in "Ann " matters: it matches her entry in the list but not "Ann:" in the
        // chat, which would otherwise satisfy the check by itself.
        expectReadable({"Ann: see you at the beach", "EVERYONE", "Players", "Friends", "Requests", "Ann ", "Close", "My Bio"});
    }
    // Ann's biography is a page of its own, every line of it on screen.
    platform::Object* bioButton = r.activeScene()->findIncludingInactive("playerGrid")->child(0)->child(4);
    // The button is reached by position: the first entry of the grid and, counting from zero,
    // child 4 of that entry. Reordering the entry's children would lead to another object, and
    // this check stops the test if that one is missing or hidden.
    ASSERT_TRUE(bioButton && bioButton->activeInHierarchy());
    bioButton->get<platform::Button>()->click();
    // At 0.02 s a frame this is 20 seconds. The typewriter reveals the text letter by letter, so a
    // shorter wait could miss the last lines.
    step(1000);  // the answer, then the typewriter's last letter
    {
        SCOPED_TRACE("a biography");
        expectReadable({"User Name: Ann", "Favourite Activity:", "Son:", "Daughter:", "Back"});
    }
}

// The player list of a full row of names: each whole on a row of its own at both sizes, the
// longest a child can type too; only a longer one (another game's) is cut, visibly. Its level and
// buttons read under it, and no two buttons share a cell.
TEST(Screens, ThePlayerListShowsEveryNameWhole) {
    Room room;
    // Five players, one of them the viewer. Rex is not among the names looked for below; the other
    // four run from 3 to 23 characters.
    ASSERT_TRUE(room.arrive({"000000000001Rex", "000000000002Ann", "000000000003Devious-Fearsome",
                             "000000000004Fearsome-Chompersaur", "000000000005Velociraptor-Stronghorn"},
                            [](Device& d) { game::profileOf(d).setInt("IntroCagesShown", 1); }));
    Device& rex = *room.devices[0];
    room.step(50);
    rex.activeScene()->findComponent<game::PlayerList>()->OpenPlayList();
    room.step(50);
    // The names are listed for each size because the longest one reads differently on the narrow
    // terminal.
    struct Size {
        int columns, rows;
        std::vector<std::string> names;  // as each shows
    };
    // At 80 columns a name has 20 cells here. "Fearsome-Chompersaur" is exactly 20 long and stays
    // whole; "Velociraptor-Stronghorn" has 23, so 19 characters are kept and the ellipsis takes
    // the last cell. At 120 columns all 23 fit.
    for (const Size& size : {Size{80, 24, {"Ann", "Devious-Fearsome", "Fearsome-Chompersaur", "Velociraptor-Strong\u2026"}},
                             Size{120, 40, {"Ann", "Devious-Fearsome", "Fearsome-Chompersaur", "Velociraptor-Stronghorn"}}}) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        CellGrid grid(size.columns, size.rows);
        SceneRenderer renderer;
        InputRouter keys(rex);
        renderer.render(rex, grid, keys.renderOptions());
        const auto rows = trimmedRows(grid);
        std::string screen;
        for (const auto& row : rows) screen += row + "\n";
        for (const std::string& name : size.names) {
            auto row = std::find_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.find(name) != std::string::npos; });
            // Has to stop the test and not just report, because the next line steps on from this
            // row and reads the one below it.
            ASSERT_NE(row, rows.end()) << name << "\n" << screen;
            EXPECT_NE(std::next(row)->find("Level 1"), std::string::npos) << name << "\n" << screen;
        }
        // Unlike the captions checked elsewhere, this takes the hotspots of all widgets, since a
        // click on a shared cell would be ambiguous whatever lies there.
        const auto& spots = renderer.hotspots();
        // Starting j after i compares each pair once and never a spot with itself, which would
        // always overlap.
        for (std::size_t i = 0; i < spots.size(); ++i)
            for (std::size_t j = i + 1; j < spots.size(); ++j)
                EXPECT_FALSE(spots[i].area.overlaps(spots[j].area)) << i << " and " << j << "\n" << screen;
    }
}

}  // namespace
}  // namespace fw::client
