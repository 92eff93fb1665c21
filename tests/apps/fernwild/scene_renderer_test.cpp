// The cell-grid renderer against small scenes: what the terminal shows for sets of widgets and for
// the world from above.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "apps/fernwild/client_test_support.h"
#include "fernwild/input_map.h"
#include "fernwild/scene_renderer.h"
#include "missions/quest_controller.h"
#include "support/device_frames.h"
#include "platform/engine/media.h"
#include "platform/engine/network_view.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/terrain.h"

namespace fw::client {
namespace {

using namespace platform;
using testing::addButton;
using testing::addLabel;
using testing::trimmedRows;

// A 32 x 12 grid: one column is 40 canvas units, one row 60.
constexpr int kColumns = 32;
constexpr int kRows = 12;

struct Rendered {
    std::unique_ptr<Device> device;
    CellGrid grid{kColumns, kRows};
    SceneRenderer renderer;
};

std::unique_ptr<Rendered> render(std::function<void(Scene&)> build, int frameCount = 1) {
    auto r = std::make_unique<Rendered>();
    r->device = platform::testing::deviceWithScene(std::move(build));
    platform::testing::frames(*r->device, frameCount);
    InputRouter keys(*r->device);
    r->renderer.render(*r->device, r->grid, keys.renderOptions());
    return r;
}

// --- sets of widgets, as snapshots -------------------------------------------------------------------

void dialogLike(Scene& scene) {
    Object& recorder = scene.create("Recorder");
    recorder.add<testing::Recorder>();
    addLabel(scene, "Behind", {0, 300, 400, 60}, "Under the dialog");
    Object& dialog = scene.create("Dialog");
    Object& panel = scene.create("DialogPanel", &dialog);
    testing::openDialog(dialog, panel);
    auto& background = panel.add<Image>();
    background.rect = {240, 180, 800, 420};
    background.sprite = "PanelBackground";
    auto& title = addLabel(scene, "Title", {240, 480, 800, 60}, "Missions", &panel);
    title.fontSize = 40;
    addLabel(scene, "Subtitle", {240, 420, 800, 60}, "Mission 1", &panel);
    addLabel(scene, "Body", {240, 360, 800, 60}, "Find the eggs.", &panel);
    addButton(scene, "YesButton", {280, 240, 320, 60}, "Yes", recorder, "yes", &panel).hotkey = "y";
    addButton(scene, "NoButton", {680, 240, 320, 60}, "No", recorder, "no", &panel);
    addLabel(scene, "Outside", {0, 0, 1280, 60}, "Still here");
}

void hudLike(Scene& scene) {
    Object& recorder = scene.create("Recorder");
    recorder.add<testing::Recorder>();
    Object& screen = scene.create("WorldScreen");
    auto& controller = screen.add<game::GameController>();
    auto& description = addLabel(scene, "Description", {0, 660, 1280, 60}, "No food here.");
    controller.descriptionLabel = description.object().ref();
    auto& health = scene.create("HealthBar").add<Slider>();
    health.rect = {40, 600, 400, 60};
    health.setValueWithoutNotify(0.75f);
    addButton(scene, "JumpButton", {40, 60, 320, 60}, "Hunt", recorder, "hunt");
    auto& photo = addButton(scene, "PhotoButton", {40, 0, 320, 60}, "", recorder, "photo");
    photo.onClick.front().operation = "TakePhoto";
    auto& chat = scene.create("ChatList").add<TextList>();
    chat.rect = {840, 60, 440, 180};
    chat.add("Ann: hi");
    chat.add("Bob: hello there friend");
    auto& say = scene.create("ChatInput").add<TextInput>();
    say.rect = {840, 0, 440, 60};
    say.placeholder = "Say something";
}

struct Snapshot {
    const char* name;
    std::function<void(Scene&)> build;
    std::vector<std::string> expected;
};

void PrintTo(const Snapshot& s, std::ostream* os) { *os << s.name; }

class WidgetSnapshots : public ::testing::TestWithParam<Snapshot> {};

TEST_P(WidgetSnapshots, DrawsTheVisibleWidgetsFromTheirCanvasRectangles) {
    auto r = render(GetParam().build);
    EXPECT_EQ(trimmedRows(r->grid), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, WidgetSnapshots,
    ::testing::Values(
        // The open dialog hides what lies under it inside a frame; its buttons show their keys.
        Snapshot{"DialogBox", dialogLike,
                 {
                     "",
                     "",
                     "     +--------------------+",
                     "     |      Missions      |",
                     "     |     Mission 1      |",
                     "     |   Find the eggs.   |",
                     "Under|                    |",
                     "     | [y] Yes      No    |",
                     "     +--------------------+",
                     "",
                     "",
                     "           Still here",
                 }},
        // The newest chat line is at the bottom; the older one has scrolled out of the window.
        Snapshot{"Hud", hudLike,
                 {
                     "         No food here.",
                     " [======--]",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "                     Bob: hello",
                     "                     there",
                     " [h] Hunt            friend",
                     " [c]Photo            [Say somet]",
                 }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Renderer, NumbersSayWhatTheyCountByTheirPictures) {
    auto r = render([](Scene& scene) {
        Object& recorder = scene.create("Recorder");
        recorder.add<testing::Recorder>();
        // A countdown with its clock beside it.
        Object& timer = scene.create("Timer");
        addLabel(scene, "TimerLabel", {320, 660, 320, 60}, "75", &timer);
        Object& clock = scene.create("TimerSprite", &timer);
        auto& icon = clock.add<Image>();
        icon.rect = {240, 660, 80, 60};
        icon.sprite = "clock";
        // A balance: a button on its picture, the number its label.
        auto& button = addButton(scene, "Balance", {0, 0, 640, 60}, "3", recorder, "wallet");
        auto& coin = button.object().add<Image>();
        coin.rect = button.rect;
        coin.sprite = "coins";
    });
    const auto rows = trimmedRows(r->grid);
    EXPECT_NE(rows.front().find("clock 75"), std::string::npos) << rows.front();
    EXPECT_EQ(rows.front().find("[cl"), std::string::npos) << rows.front();  // the icon's name is said once
    EXPECT_NE(rows.back().find("coins 3"), std::string::npos) << rows.back();
}

// An icon says its picture's whole name, or nothing: a cut name would read as another word.
TEST(Renderer, AnIconShowsItsWholeNameOrNothing) {
    auto r = render([](Scene& scene) {
        for (auto [name, x] : {std::pair{"vet", 0.0f}, std::pair{"friends", 640.0f}}) {
            auto& icon = scene.create(name).add<Image>();
            icon.rect = {x, 600, 240, 60};  // six columns
            icon.sprite = name;
        }
    });
    EXPECT_EQ(trimmedRows(r->grid)[1], "(vet)");  // and no part of the friends
}

TEST(Renderer, ALabelShowsOnlyWhatItsTypewriterHasTyped) {
    auto r = render(
        [](Scene& scene) {
            auto& label = addLabel(scene, "Story", {0, 360, 1280, 60}, "Hello there");
            label.alignment = TextAlignment::Left;
            label.object().add<Typewriter>().charsPerSecond = 10;
        },
        26);  // 0.52 s: five characters
    EXPECT_EQ(trimmedRows(r->grid)[5], "Hello");
}

TEST(Renderer, ASliderFillsItsBarByItsValue) {
    struct Case {
        float value;
        const char* bar;
    };
    for (auto [value, bar] : {Case{0, "[----------]"}, Case{0.5f, "[=====-----]"}, Case{1, "[==========]"}}) {
        auto r = render([value = value](Scene& scene) {
            auto& s = scene.create("Volume").add<Slider>();
            s.rect = {0, 660, 480, 60};
            s.setValueWithoutNotify(value);
        });
        EXPECT_EQ(trimmedRows(r->grid)[0], bar) << "value " << value;
    }
}

TEST(Renderer, PanelMovementsMoveTheirWidgetsAndHiddenWidgetsAreNotDrawn) {
    auto r = render([](Scene& scene) {
        Object& panel = scene.create("Panel");
        auto& moving = panel.add<PanelAnimation>();
        moving.outOffset = {0, -360};
        moving.inSeconds = 1;
        moving.setOut();
        addLabel(scene, "Moving", {0, 660, 1280, 60}, "Sliding", &panel);
        // A panel on its way out is put away at once.
        Object& leaving = scene.create("Leaving");
        auto& away = leaving.add<PanelAnimation>();
        away.outSeconds = 1;
        addLabel(scene, "Away", {0, 480, 1280, 60}, "Put away", &leaving);
        addLabel(scene, "Gone", {0, 300, 1280, 60}, "Hidden").object().setActive(false);
        moving.playIn();
        away.playOut();
    }, 26);
    auto rows = trimmedRows(r->grid);
    // Half a second into a one-second movement of six rows up: three rows under its place.
    EXPECT_EQ(rows[0], "");
    EXPECT_EQ(rows[3], "            Sliding");
    for (const auto& row : rows) {
        EXPECT_EQ(row.find("Hidden"), std::string::npos);
        EXPECT_EQ(row.find("Put away"), std::string::npos);
    }
}

// --- the world from above ----------------------------------------------------------------------------

// A 40 x 40 m island: jungle to the west, beach to the east. The local avatar stands in its middle
// facing east; another animal stands 4 m north of it with its name tag.
void island(Scene& scene, std::int32_t zoom) {
    auto land = Terrain::flat(41, 41, 1.0f);
    land->fillArea(0, 0, 19.5f, 40, TerrainArea::Jungle);
    land->fillArea(20.5f, 0, 40, 40, TerrainArea::Beach);
    scene.create("Terrain").add<TerrainComponent>().terrain = std::make_shared<Terrain>(std::move(*land));
    scene.create("WorldScreen").add<game::GameController>().zoom = zoom;

    Object& me = scene.create("DiloPrefab(Clone)");
    me.setTag("Player");
    me.add<NetworkView>().assign(1001, 1, true);
    me.setPosition({20, 0, 20});
    me.setEulerAngles({0, 90, 0});

    Object& other = scene.create("RaptorPrefab(Clone)");
    other.setTag("Player");
    other.add<NetworkView>().assign(2001, 2, false);
    other.setPosition({20, 0, 24});
    auto& tag = addLabel(scene, "NameTag", {0, 0, 120, 30}, "Ann");
    tag.object().add<FollowTarget>().target = other.ref();

    Object& wall = scene.create("Wall");
    wall.setPosition({26, 0, 20});
    wall.add<BoxCollider>().size = {1.9f, 2, 1.9f};

    Object& giver = scene.create("QuestCollider");
    giver.setPosition({14, 0, 20});
    giver.add<BoxCollider>().isTrigger = true;
}

TEST(Renderer, TheWorldIsCentredOnTheLocalAvatarWithItsFacingAndItsNeighbours) {
    // A 40 x 10 grid at zoom 1 (5 m above the centre): a row is 1 m, a column 0.5 m.
    auto r = std::make_unique<Rendered>();
    r->grid.resize(40, 10);
    r->device = platform::testing::deviceWithScene([](Scene& s) { island(s, 1); });
    r->renderer.render(*r->device, r->grid);
    const CellGrid& g = r->grid;

    EXPECT_EQ(g.at(20, 5).ch, U'D');  // me, highlighted
    EXPECT_TRUE(g.at(20, 5).style.attrs & kReverse);
    EXPECT_EQ(g.at(21, 5).ch, U'>');  // facing east
    EXPECT_EQ(g.at(20, 1).ch, U'R');  // the other animal, 4 m north
    EXPECT_EQ(trimmedRows(g)[0].find("Ann"), 19u);  // its name tag just above it, centred
    EXPECT_EQ(g.at(8, 5).ch, U'!');   // the mission giver, 6 m west
    for (int col = 31; col <= 33; ++col) EXPECT_EQ(g.at(col, 5).ch, U'#') << col;  // the wall, 5-7 m east
    EXPECT_EQ(g.at(2, 8).style.fg, Hue::Green);    // jungle in the west
    EXPECT_EQ(g.at(38, 8).style.fg, Hue::Yellow);  // beach in the east
}

TEST(Renderer, ZoomingOutShowsMoreOfTheWorld) {
    auto r = std::make_unique<Rendered>();
    r->grid.resize(40, 10);
    r->device = platform::testing::deviceWithScene([](Scene& s) { island(s, 2); });
    r->renderer.render(*r->device, r->grid);
    ASSERT_TRUE(r->renderer.world());
    EXPECT_FLOAT_EQ(r->renderer.world()->halfHeight, 10.0f);
    EXPECT_EQ(r->grid.at(20, 3).ch, U'R');  // 4 m north is now two rows up
}

TEST(Renderer, TheGoalPointerRidesOnTheMapAndGoesUnderAnOpaquePanel) {
    auto withGoal = [](bool panel) {
        auto r = std::make_unique<Rendered>();
        r->grid.resize(40, 10);
        r->device = platform::testing::deviceWithScene([panel](Scene& s) {
            island(s, 1);
            auto& missions = s.create("QuestController").add<game::QuestController>();
            missions.hasGoal = true;
            missions.goalPosition = {20, 0, 60};  // 40 m north, out of sight
            if (panel) {
                // A list over the top half of the screen, as the player list opens.
                auto& list = s.create("ListPanel").add<Image>();
                list.rect = {0, 360, 1280, 360};
                list.sprite = "list";
            }
        });
        r->renderer.render(*r->device, r->grid);
        std::string screen;
        for (const auto& row : trimmedRows(r->grid)) screen += row + "\n";
        return screen;
    };
    EXPECT_NE(withGoal(false).find("^ 40 m"), std::string::npos) << withGoal(false);
    EXPECT_EQ(withGoal(true).find("40 m"), std::string::npos) << withGoal(true);
}

TEST(Renderer, AMenuWithoutTerrainOrAnimalsDrawsNoWorld) {
    auto r = render([](Scene& scene) { addLabel(scene, "Title", {0, 660, 1280, 60}, "Menu"); });
    EXPECT_FALSE(r->renderer.world());
    EXPECT_EQ(trimmedRows(r->grid)[1], "");
}

TEST(Renderer, TooSmallTerminalsSayWhatTheyNeed) {
    CellGrid grid(40, 10);
    drawTooSmall(grid, 80, 24);
    std::string all;
    for (const auto& row : grid.rows()) all += row + "\n";
    EXPECT_NE(all.find("too small"), std::string::npos);
    EXPECT_NE(all.find("80 x 24"), std::string::npos);
    EXPECT_NE(all.find("40 x 10"), std::string::npos);
}

TEST(Renderer, WrapsTextAtWordsAndBreaksOverlongWords) {
    EXPECT_EQ(wrapText(U"one two three", 7), (std::vector<std::u32string>{U"one two", U"three"}));
    EXPECT_EQ(wrapText(U"abcdefghij", 4), (std::vector<std::u32string>{U"abcd", U"efgh", U"ij"}));
    EXPECT_EQ(wrapText(U"a\nb", 10), (std::vector<std::u32string>{U"a", U"b"}));
    // A game's text in UTF-8 keeps its line breaks, and its other control characters read as blanks.
    EXPECT_EQ(wrapUtf8("User Name: Ann\nGender: \n\nHome: Old\tBeach", 40),
              (std::vector<std::u32string>{U"User Name: Ann", U"Gender:", U"", U"Home: Old Beach"}));
    EXPECT_EQ(wrapUtf8("caf\xc3\xa9 au lait\nok", 4), (std::vector<std::u32string>{U"caf\u00e9", U"au", U"lait", U"ok"}));
}

}  // namespace
}  // namespace fw::client

namespace fw::client {
namespace {

// Another player's name or chat line may carry terminal controls: C0, DEL and C1 (as UTF-8, and
// stray bytes) never reach the screen, whichever way the text is put there.
TEST(CellGridText, NeverHoldsAControlCharacter) {
    CellGrid grid;
    grid.resize(40, 1);
    grid.text(0, 0, "A\x1b[2J\x07" "B\xc2\x9b" "31m\x7f\xc2\x85" "C\x9b" "D", {});
    grid.put(20, 0, U'\x1b', {});
    grid.put(21, 0, char32_t{0x9B}, {});
    for (int x = 0; x < 40; ++x) {
        char32_t ch = grid.at(x, 0).ch;
        EXPECT_FALSE(ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) << "column " << x;
    }
    EXPECT_EQ(grid.row(0).substr(0, 10), "A [2J B 31");
}

}  // namespace
}  // namespace fw::client
