/*
 * Drives a dialog box, built in a small named scene, through DialogShow and DialogHide, and checks
 * what becomes visible and when. DialogScene builds the layout and normally wires a fake mission
 * controller that counts the calls it gets. The tests call the box, step the device with runFor,
 * then compare child objects, label texts, panel movement counters and the overlay state held in
 * the device's GameState. Effects that belong to the call itself are asserted before a frame runs,
 * since the panel moves only some milliseconds later.
 */
#include "gamekit/dialog_box.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "frontend/frontend_test_support.h"

namespace fw::game {
namespace {

using platform::TextAlignment;
using testing::deviceWithNamedScene;
using testing::dialogBoxOf;
using testing::FakeQuestController;
using testing::overlayState;
using testing::runFor;

// A scene with the dialog box and, in the world, a mission controller wired to it.
struct DialogScene {
    // Owns the scene. The layout's references and the quests pointer lead into it, so they are
    // usable only while this device lives.
    std::unique_ptr<platform::Device> device;
    DialogLayout layout;
    // Stays null when the scene is built with withQuests false, so such a test must not read the
    // counters through it.
    FakeQuestController* quests = nullptr;

    // The device is made in the body, not in an initialiser list: the callback writes layout and
    // quests, and their own initialisers, which run after that of device, would otherwise wipe
    // what it stored.
    explicit DialogScene(const std::string& sceneName, bool withQuests = true) {
        device = deviceWithNamedScene(sceneName, [this, withQuests](platform::Scene& s) {
            layout = buildDialogBox(s);
            if (withQuests) {
                platform::Object& q = s.create("QuestController");
                quests = &q.add<FakeQuestController>();
                layout.box->questController = q.ref();
            }
        });
    }
    DialogBox& box() const { return *layout.box; }
    platform::PanelAnimation& panel() const { return *box().dialogPanel; }
    // Returns child indices in ascending order. It reads the children's own flags and ignores the
    // group's, which is why tests check buttonGroup itself separately.
    std::vector<int> shownButtons() const {
        std::vector<int> shown;
        for (int i = 0; i < kDialogButtonCount; ++i)
            if (box().buttonGroup->child(static_cast<std::size_t>(i))->activeSelf()) shown.push_back(i);
        return shown;
    }
    // Icons are numbered from 1 while children are indexed from 0, so an active child 0 is
    // reported as icon 1.
    std::vector<int> shownIcons() const {
        std::vector<int> shown;
        for (std::size_t k = 0; k < box().iconGroup->childCount(); ++k)
            if (box().iconGroup->child(k)->activeSelf()) shown.push_back(static_cast<int>(k) + 1);
        return shown;
    }
};

struct KindCase {
    std::int32_t kind;
    int fontSize;  // 0: left as it was
    TextAlignment alignment;
    // Must be listed in ascending order, because it is compared element by element with what
    // shownButtons collects from index 0 upwards.
    std::vector<int> buttons;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter in failure
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << "kind " << c.kind; }

class DialogKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(DialogKinds, ShowExactlyTheirButtonsAndRestyleTheBody) {
    const KindCase& c = GetParam();
    DialogScene scene("Connect");
    // Another kind first, so that every button starts in the state a previous dialog left it.
    scene.box().DialogShow(11, 1, "", "", "");
    platform::Label& body = *scene.box().bodyLabel;
    // Size 50 and right alignment appear in no row of the table, so a body that was left alone
    // cannot be mistaken for one that was restyled.
    body.fontSize = 50;
    body.alignment = TextAlignment::Right;

    scene.box().DialogShow(c.kind, 2, "T", "S", "B");
    EXPECT_EQ(scene.shownButtons(), c.buttons);
    EXPECT_TRUE(scene.box().buttonGroup->activeSelf());
    // A fontSize of 0 in the case selects the "untouched" expectation: kind 4 must still read 50
    // and Right, while kind 0 must read 22 and Center.
    EXPECT_EQ(body.fontSize, c.fontSize ? c.fontSize : 50);
    EXPECT_EQ(body.alignment, c.fontSize ? c.alignment : TextAlignment::Right);
    for (int b : c.buttons)  // shown with all their own children
        scene.box().buttonGroup->child(static_cast<std::size_t>(b))->forEachInTree([&](platform::Object& o) {
            EXPECT_TRUE(o.activeSelf()) << o.name();
        });
}

// One row per kind. A row with an empty button list still asserts something: the buttons left over
// from the kind 11 dialog have to be gone.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogKinds,
    ::testing::Values(KindCase{0, 22, TextAlignment::Center, {}}, KindCase{1, 32, TextAlignment::Left, {0, 1}},
                      KindCase{2, 32, TextAlignment::Center, {2}}, KindCase{3, 32, TextAlignment::Center, {3, 4}},
                      KindCase{7, 32, TextAlignment::Center, {13, 14, 18}},
                      KindCase{8, 32, TextAlignment::Center, {7, 8, 16, 18}},
                      KindCase{9, 32, TextAlignment::Center, {5, 11}},
                      KindCase{10, 32, TextAlignment::Center, {3, 4, 5}},
                      KindCase{11, 32, TextAlignment::Center, {6, 7, 8, 9}},
                      KindCase{12, 32, TextAlignment::Center, {3, 4}},
                      KindCase{13, 32, TextAlignment::Center, {10, 12}},
                      KindCase{14, 32, TextAlignment::Center, {6, 7, 17}},
                      KindCase{15, 32, TextAlignment::Center, {1, 15}},
                      KindCase{16, 32, TextAlignment::Center, {5}},
                      KindCase{17, 32, TextAlignment::Center, {18}},
                      // Kinds without a style keep the body as it was and show no button.
                      KindCase{4, 0, {}, {}}, KindCase{5, 0, {}, {}}, KindCase{6, 0, {}, {}},
                      KindCase{18, 0, {}, {}}, KindCase{-1, 0, {}, {}}),
    [](const auto& test) {
        // Test names may not contain a minus sign, so kind -1 becomes KindMinus1, while kind 7 is
        // simply Kind7.
        return "Kind" + (test.param.kind < 0 ? "Minus" + std::to_string(-test.param.kind)
                                             : std::to_string(test.param.kind));
    });

TEST(DialogBox, ShowsOneIconAndTheTextsAndRemembersThem) {
    DialogScene scene("Connect");
    DialogBox& box = scene.box();
    // The same box is reused for the whole loop, so each pass also proves that the previous icon
    // was hidden: after icon 2 the list must be {2}, not {1, 2}.
    for (std::int32_t icon = 1; icon <= kDialogIconCount; ++icon) {
        box.DialogShow(2, icon, "Title", "Subtitle", "Body");
        EXPECT_EQ(scene.shownIcons(), std::vector<int>{icon});
    }
    // Numbers just outside the range are accepted and leave all icons hidden, while the icon group
    // itself stays active.
    box.DialogShow(2, 0, "Title", "Subtitle", "Body");
    EXPECT_TRUE(scene.shownIcons().empty()) << "no icon 0";
    box.DialogShow(2, 6, "Title", "Subtitle", "Body");
    EXPECT_TRUE(scene.shownIcons().empty()) << "no icon 6";
    EXPECT_TRUE(box.iconGroup->activeSelf());

    box.DialogShow(5, 3, "Mission 1", "Gather Food", "Find two coconuts.");
    EXPECT_EQ(box.titleLabel->text, "Mission 1");
    EXPECT_EQ(box.subtitleLabel->text, "Gather Food");
    EXPECT_EQ(box.bodyLabel->text, "Find two coconuts.");
    EXPECT_TRUE(scene.shownButtons().empty()) << "kind 5 can only be closed by code";

    // What the scenario runner reads, by field name.
    const auto& table = box.operations();
    // Looks a field up by its published name. A missing one is recorded as a failure and yields an
    // empty Value, so the remaining fields are still checked instead of a null pointer being
    // followed.
    auto read = [&](const char* field) {
        const auto* f = table.field(field);
        EXPECT_NE(f, nullptr) << field;
        return f ? f->get(box) : platform::Value();
    };
    EXPECT_EQ(read("shownKind"), platform::Value(5));
    EXPECT_EQ(read("shownIcon"), platform::Value(3));
    EXPECT_EQ(read("shownTitle"), platform::Value("Mission 1"));
    EXPECT_EQ(read("shownSubtitle"), platform::Value("Gather Food"));
    EXPECT_EQ(read("shownBody"), platform::Value("Find two coconuts."));
    EXPECT_EQ(read("isOpen"), platform::Value(true));
    box.DialogHide();
    EXPECT_EQ(read("isOpen"), platform::Value(false));
    EXPECT_EQ(box.shownTitle(), "Mission 1") << "what was shown last stays readable";
}

// Separates what happens inside the call (overlay state, isOpen) from what follows later (the
// panel's movement). Reordering the runFor steps would blur that line.
TEST(DialogBox, OverlayStateAndPanelMovementsFollowShowAndHide) {
    DialogScene scene("Connect");
    DialogBox& box = scene.box();
    EXPECT_FALSE(scene.panel().object().activeSelf()) << "starts closed";

    box.DialogShow(2, 1, "a", "b", "c");
    EXPECT_EQ(overlayState(*scene.device), Overlay::Dialog);
    EXPECT_TRUE(box.isOpen());
    EXPECT_EQ(scene.panel().inCount(), 0) << "the panel moves in a moment later";
    // Two half steps bracket the 0.01 s delay: nothing has moved at 0.005 s, and the movement has
    // begun at 0.010 s.
    runFor(*scene.device, 0.005);
    EXPECT_EQ(scene.panel().inCount(), 0);
    runFor(*scene.device, 0.005);
    EXPECT_EQ(scene.panel().inCount(), 1) << "after 0.01 s";
    EXPECT_TRUE(scene.panel().object().activeSelf());

    // A second dialog replaces the first and moves in again; nothing queues.
    box.DialogShow(1, 2, "d", "e", "f");
    runFor(*scene.device, 0.02);
    // inCount accumulates over the panel's life, so the second dialog takes it from 1 to 2 rather
    // than back to 1.
    EXPECT_EQ(scene.panel().inCount(), 2);
    EXPECT_EQ(scene.shownButtons(), (std::vector<int>{0, 1}));
    EXPECT_EQ(box.titleLabel->text, "d");

    box.DialogHide();
    EXPECT_EQ(overlayState(*scene.device), Overlay::None);
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(scene.panel().outCount(), 0);
    // DialogHide has already reset the state to None, so another value is planted here to make the
    // second reset visible. It comes with the out-movement, within the next 0.005 s, and
    // overwrites even a state that a different owner has set.
    scene.device->state<GameState>().OverlayState = Overlay::List;  // set by someone else in the same moment
    runFor(*scene.device, 0.005);
    EXPECT_EQ(scene.panel().outCount(), 1);
    EXPECT_EQ(overlayState(*scene.device), Overlay::None) << "cleared again when the panel moves out";
    // Leaves time for the out-movement to finish; the panel object is inactive by then.
    runFor(*scene.device, 0.5);
    EXPECT_FALSE(scene.panel().object().activeSelf());
}

// Both calls leave delayed work behind, so two calls in one moment could finish in the wrong
// order. The first block checks that a pending show does not open a closed dialog, the second that
// a pending hide does not close a reopened one.
TEST(DialogBox, ShowAndHideInOneMomentEndAsTheLastOneSaid) {
    {
        DialogScene scene("Connect");
        scene.box().DialogShow(0, 1, "Loading...", "", "");
        scene.box().DialogHide();
        runFor(*scene.device, 0.5);
        EXPECT_FALSE(scene.panel().object().activeSelf()) << "a closed dialog does not appear";
        EXPECT_EQ(overlayState(*scene.device), Overlay::None);
    }
    {
        DialogScene scene("Connect");
        scene.box().DialogShow(2, 1, "first", "", "");
        // Runs well past the 0.01 s delay, so the hide below meets a panel that has already been
        // moved in, unlike in the block above.
        runFor(*scene.device, 0.1);
        scene.box().DialogHide();
        scene.box().DialogShow(2, 1, "second", "", "");
        runFor(*scene.device, 0.5);
        EXPECT_TRUE(scene.panel().object().activeSelf());
        EXPECT_EQ(scene.panel().state(), platform::PanelState::In);
        EXPECT_EQ(overlayState(*scene.device), Overlay::Dialog) << "the earlier hide does not clear the new dialog's state";
        EXPECT_TRUE(scene.box().isOpen());
    }
}

TEST(DialogBox, MissionWidgetsMakeWayOnlyInTheWorld) {
    DialogScene world("Main1");
    world.box().DialogShow(2, 1, "a", "b", "c");
    EXPECT_EQ(world.quests->outAll, 1);
    EXPECT_EQ(world.quests->inAll, 0);
    world.box().DialogHide();
    EXPECT_EQ(world.quests->inAll, 1);

    // This scene has a controller wired too, so the zero counts come from the scene's name and not
    // from a missing reference.
    DialogScene menu("Connect");
    menu.box().DialogShow(2, 1, "a", "b", "c");
    menu.box().DialogHide();
    EXPECT_EQ(menu.quests->outAll, 0) << "a dialog in the connection scene leaves the mission controller alone";
    EXPECT_EQ(menu.quests->inAll, 0);

    // With no controller there are no counters to read. The test instead looks for a mention of
    // OutAll in the log and checks that the overlay state is still cleared.
    DialogScene bare("Main1", /*withQuests=*/false);
    bare.box().DialogShow(2, 1, "a", "b", "c");
    bare.box().DialogHide();
    runFor(*bare.device, 0.1);
    EXPECT_FALSE(bare.device->log().contains("OutAll"));
    EXPECT_EQ(overlayState(*bare.device), Overlay::None);
}

TEST(DialogBox, BodyScrollPanelIsPlacedForTheScene) {
    struct Case {
        const char* scene;
        platform::Vec2 position;
        platform::Vec2 clip;
    };
    for (const Case& c : {Case{"Main1", {379, 100}, {0, 28}}, Case{"Connect", {0, 24}, {0, -34}}}) {
        DialogScene scene(c.scene);
        ScrollPanel& scroll = *scene.box().bodyScrollPanel;
        // A start position that differs from both targets in x and y shows whether the panel was
        // placed, and the 7 in z shows that only x and y are written.
        scroll.object().setLocalPosition({5, 6, 7});
        scene.box().DialogShow(1, 1, "a", "b", "c");
        EXPECT_EQ(scroll.object().localPosition().x, 5) << "placed with the in-movement";
        runFor(*scene.device, 0.02);
        EXPECT_EQ(scroll.object().localPosition().x, c.position.x) << c.scene;
        EXPECT_EQ(scroll.object().localPosition().y, c.position.y) << c.scene;
        EXPECT_EQ(scroll.object().localPosition().z, 7) << "depth kept";
        EXPECT_EQ(scroll.clipOffset.x, c.clip.x) << c.scene;
        EXPECT_EQ(scroll.clipOffset.y, c.clip.y) << c.scene;
    }
    DialogScene without("Main1");
    // Emptying the reference must not stop the delayed step: the dialog panel still has to make
    // its in-movement.
    without.box().bodyScrollPanel = {};
    without.box().DialogShow(1, 1, "a", "b", "c");
    runFor(*without.device, 0.02);
    EXPECT_EQ(without.panel().inCount(), 1) << "the scroll panel is optional";
}

TEST(DialogBox, GemCostAndIdentifyFillsTheCrystalRow) {
    DialogScene scene("Main1");
    DialogBox& box = scene.box();
    platform::Object& row = *box.buttonGroup->child(kCrystalUnlockRow);
    // Two rounds on one row. The first leaves child 2 named "kick", so the second succeeds only if
    // the row's parts are found by position and not by a fixed name. The price ends up as plain
    // text, 25 as "25".
    for (auto [price, what] : {std::pair{18, "kick"}, std::pair{25, "rear"}}) {
        box.DialogShow(15, 4, "Locked", "Level Up Needed", "Unlock it now with crystals.");
        ASSERT_EQ(box.call("GemCostAndIdentify", {platform::Value(price), platform::Value(std::string_view(what))}),
                  platform::CallStatus::Ok);
        EXPECT_EQ(row.child(1)->get<platform::Label>()->text, std::to_string(price));
        EXPECT_EQ(row.child(2)->name(), what);
        EXPECT_TRUE(row.activeSelf());
    }

    // Without a button group there is no row to fill; the call then leaves a log message and
    // returns.
    box.buttonGroup = {};
    box.GemCostAndIdentify(3, "x");
    EXPECT_TRUE(scene.device->log().contains("no crystal-unlock row"));
}

}  // namespace
}  // namespace fw::game
