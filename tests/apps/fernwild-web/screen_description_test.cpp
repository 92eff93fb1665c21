// The screen as the web host describes it to a page, on the game's own scenes: widgets where the
// game put them, the world from above with the player's animal, and patches that carry only what
// changed.

#include <gtest/gtest.h>

#include <functional>

#include "fernwild-web/hosted_player.h"
#include "fernwild-web/screen_description.h"
#include "fernwild/screen_reading.h"
#include "gamekit/game_state.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/scene.h"
#include "profile/device_profile.h"
#include "profile/startup.h"
#include "scenes/game.h"
#include "world/movement_modes.h"

namespace fw::web {
namespace {

using platform::Device;

void run(Device& d, double seconds) {
    for (double t = 0; t < seconds; t += 0.02) d.advance(platform::kFixedStepMicros);
}

std::unique_ptr<Device> gameDevice(const char* scene) {
    auto d = std::make_unique<Device>();
    scenes::installGame(*d);
    game::writePlayValues(*d);
    d->state<game::GameState>().OfflinePlay = true;
    d->loadScene(scene);
    run(*d, 1);
    return d;
}

const Json* widgetWithText(const Json& screen, std::string_view text) {
    for (const auto& [id, w] : screen["widgets"].items())
        if (w.value("text", "") == text) return &w;
    return nullptr;
}

TEST(ScreenDescription, TheNamePageShowsItsButtonsWhereTheGamePutThem) {
    auto d = gameDevice("StoryIntro");
    ScreenDescriber describer;
    Json screen = describer.describe(*d);
    EXPECT_EQ(screen["scene"], "StoryIntro");
    EXPECT_FALSE(screen.contains("world"));
    auto* accept = d->activeScene()->findIncludingInactive("acceptNameButton")->get<platform::Button>();
    bool found = false;
    for (const auto& [id, w] : screen["widgets"].items()) {
        if (describer.widget(std::stoi(id)) != accept) continue;
        found = true;
        EXPECT_EQ(w["k"], "button");
        const platform::Rect r = accept->screenRect();
        EXPECT_NEAR(w["r"][0].get<double>(), r.x, 0.05);
        EXPECT_NEAR(w["r"][3].get<double>(), r.height, 0.05);
    }
    EXPECT_TRUE(found);
    EXPECT_NE(widgetWithText(screen, "Use this name"), nullptr);
}

TEST(ScreenDescription, TheWorldHasThePlayersAnimalFacingItsWayAndTheGround) {
    auto d = gameDevice("Main1");
    ScreenDescriber describer;
    Json screen = describer.describe(*d);
    ASSERT_TRUE(screen.contains("world"));
    const Json& world = screen["world"];
    ASSERT_NE(describer.ground(), nullptr);
    const Json& ground = *describer.ground();
    EXPECT_EQ(ground["heights"].size(), ground["columns"].get<std::size_t>() * ground["rows"].get<std::size_t>());
    EXPECT_LE(ground["columns"].get<int>(), kGroundPointsPerSide);
    const Json* me = nullptr;
    for (const auto& [id, thing] : describer.things().items())
        if (thing["k"] == "me") me = &thing;
    ASSERT_NE(me, nullptr);
    platform::Object* avatar = d->activeScene()->findWithTag("Player");
    EXPECT_EQ((*me)["breed"], breedOf(avatar->name()));
    EXPECT_FALSE((*me)["breed"].get<std::string>().empty());
    EXPECT_NEAR((*me)["x"].get<double>(), avatar->position().x, 0.05);
    EXPECT_NEAR(world["view"]["z"].get<double>(), avatar->position().z, 0.05);
}

const Json* thingNamed(const ScreenDescriber& describer, std::string_view name) {
    for (const auto& [id, thing] : describer.things().items())
        if (thing.value("name", "") == name) return &thing;
    return nullptr;
}

// The island's landmarks reach the page as what they are, so that it can draw a hut for a shelter
// and a fence for a barrier; a barrier's wall runs its way, and a lowered barrier goes.
TEST(ScreenDescription, TheWorldCarriesTheIslandsLandmarksAsWhatTheyAre) {
    auto d = gameDevice("Main1");
    ScreenDescriber describer;
    describer.describe(*d);
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {
        {"missionGiver", "giver"},       {"vet", "vet"},
        {"jungle", "marker"},            {"oldBeach", "marker"},
        {"firstShelter", "shelter"},     {"secondShelter", "shelter"},
        {"arcticBarrier", "barrier"},    {"arcticBarrierWall1", "barrier"},
        {"rockyBarrier2Wall1", "barrier"}, {"volcanoBarrier2Wall2", "barrier"},
        {"QuestCollider", "item"},
    };
    for (const auto& c : cases) {
        const Json* thing = thingNamed(describer, c.name);
        ASSERT_NE(thing, nullptr) << c.name;
        EXPECT_EQ((*thing)["k"], c.kind) << c.name;
    }
    const Json& shelter = *thingNamed(describer, "firstShelter");
    EXPECT_NEAR(shelter["x"].get<double>(), -95, 0.05);
    EXPECT_NEAR(shelter["w"].get<double>(), 6, 0.05);
    // The arctic barrier's second wall runs east from (-300, 40) to (-60, 40).
    const Json& wall = *thingNamed(describer, "arcticBarrierWall2");
    EXPECT_EQ(wall.value("h", 0), 90);
    EXPECT_NEAR(wall["x"].get<double>(), -180, 0.05);
    EXPECT_NEAR(wall["d"].get<double>(), 240, 0.05);
    EXPECT_NEAR(wall["w"].get<double>(), 2, 0.05);

    d->activeScene()->findIncludingInactive("arcticBarrier")->setActiveWithChildren(false);
    describer.describe(*d);
    EXPECT_EQ(thingNamed(describer, "arcticBarrier"), nullptr);
    EXPECT_EQ(thingNamed(describer, "arcticBarrierWall2"), nullptr);
    EXPECT_NE(thingNamed(describer, "rockyBarrierWall1"), nullptr);
}

// The world screen's hint to the key q is a developer's: a returning player's page has the world
// screen's buttons and not that hint, while the key still finds its object on the island.
TEST(ScreenDescription, AChildsPageLeavesOutTheDevelopersHint) {
    auto d = std::make_unique<Device>();
    scenes::installGame(*d);
    game::writePlayValues(*d);
    game::profileOf(*d).setInt("IntroCagesShown", 1);  // the island's introduction was seen before
    d->state<game::GameState>().OfflinePlay = true;
    d->loadScene("Main1");
    run(*d, 1);
    const platform::Object* hint = client::developerHint(*d);
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeInHierarchy());
    ScreenDescriber describer;
    Json screen = describer.describe(*d);
    EXPECT_NE(widgetWithText(screen, "Journal"), nullptr);
    for (const auto& [id, w] : screen["widgets"].items())
        EXPECT_FALSE(describer.widget(std::stoi(id))->object().isDescendantOf(*hint) ||
                     &describer.widget(std::stoi(id))->object() == hint)
            << w.dump();
}

TEST(ScreenDescription, PatchesCarryOnlyWhatChangedAndRebuildTheScreen) {
    auto d = gameDevice("Main1");
    ScreenDescriber describer;
    Json first = describer.describe(*d);
    EXPECT_TRUE(changesBetween(first, describer.describe(*d)).empty()) << "a still screen sends nothing";

    platform::Object* avatar = d->activeScene()->findWithTag("Player");
    avatar->setPosition(avatar->position() + platform::Vec3{3, 0, 0});
    if (auto* body = avatar->get<platform::RigidBody>()) body->setVelocity({});
    run(*d, 0.1);
    Json second = describer.describe(*d);
    Json patch = changesBetween(first, second);
    ASSERT_FALSE(patch.empty());
    EXPECT_LT(patch.dump().size(), first.dump().size() / 4);

    Json page = Json::object();
    applyChanges(page, changesBetween(Json::object(), first));
    applyChanges(page, patch);
    EXPECT_EQ(page, second);
}

// The screen as a page has it: the description with the world's things and its ground.
Json whole(Json screen, const ScreenDescriber& describer) {
    if (screen.contains("world")) {
        screen["world"]["things"] = describer.things();
        if (describer.ground()) screen["world"]["ground"] = *describer.ground();
    }
    return screen;
}

// The things of the world go to a page as they change: the one that moved, the one that went away
// (as null), nothing for the rest; the page always ends up with the whole screen.
TEST(ScreenDescription, APageGetsTheThingsThatChanged) {
    auto d = gameDevice("Main1");
    ScreenDescriber describer;
    PageCopy copy;
    Json page = Json::object();
    applyChanges(page, copy.update(describer.describe(*d), describer));
    const std::size_t count = describer.things().size();
    ASSERT_GT(count, 3u);
    EXPECT_EQ(page, whole(page, describer));

    platform::Object* avatar = d->activeScene()->findWithTag("Player");
    avatar->setPosition(avatar->position() + platform::Vec3{3, 0, 0});
    Json patch = copy.update(describer.describe(*d), describer);
    ASSERT_TRUE(patch["world"].contains("things"));
    const Json& moved = patch["world"]["things"];
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(describer.things()[moved.begin().key()]["k"], "me");
    EXPECT_EQ(*moved.begin(), Json({{"x", describer.things()[moved.begin().key()]["x"]}})) << "only what changed of it";
    applyChanges(page, patch);

    std::string goneName;
    for (const auto& [id, thing] : describer.things().items())
        if (thing["k"] == "item" || thing["k"] == "solid") goneName = thing["name"];
    ASSERT_FALSE(goneName.empty());
    d->activeScene()->find(goneName)->setActive(false);
    patch = copy.update(describer.describe(*d), describer);
    ASSERT_TRUE(patch["world"].contains("things"));
    ASSERT_EQ(patch["world"]["things"].size(), 1u);
    EXPECT_TRUE(patch["world"]["things"].begin()->is_null());
    applyChanges(page, patch);
    EXPECT_EQ(describer.things().size(), count - 1);

    // One still there that shows nothing (its look hidden, its colliders off) goes as well, and
    // comes back when it shows again.
    platform::Object* hidden = nullptr;
    for (const auto& [id, thing] : describer.things().items())
        if ((thing["k"] == "item" || thing["k"] == "solid") && thing["name"] != goneName)
            hidden = d->activeScene()->find(thing["name"].get<std::string>());
    ASSERT_TRUE(hidden);
    auto show = [&](bool shown) {
        if (auto* look = hidden->get<platform::Renderer>()) look->setEnabled(shown);
        for (auto* collider : hidden->getAll<platform::Collider>()) collider->setEnabled(shown);
    };
    for (const bool shown : {false, true}) {
        show(shown);
        patch = copy.update(describer.describe(*d), describer);
        ASSERT_EQ(patch["world"]["things"].size(), 1u) << shown;
        EXPECT_EQ(patch["world"]["things"].begin()->is_null(), !shown);
        applyChanges(page, patch);
    }
    EXPECT_EQ(describer.things().size(), count - 1);

    run(*d, 0.5);  // the world goes on: whatever changed, the page keeps up
    applyChanges(page, copy.update(describer.describe(*d), describer));
    EXPECT_EQ(page, whole(describer.describe(*d), describer));
    EXPECT_TRUE(copy.update(describer.describe(*d), describer).empty());
}

// A page gets the ground whole with the first world it sees, never again while the world stays, and
// again after it has had a screen without a world (its world went away, ground and all), or when it
// is a new page.
TEST(ScreenDescription, APageGetsTheGroundOncePerWorld) {
    auto d = gameDevice("Main1");
    ScreenDescriber describer;
    PageCopy page;
    Json shown = Json::object();
    auto update = [&] {
        Json changes = page.update(describer.describe(*d), describer);
        applyChanges(shown, changes);
        return changes;
    };
    auto carriesGround = [](const Json& changes) { return changes.contains("world") && changes["world"].contains("ground"); };

    const Json first = update();
    ASSERT_TRUE(carriesGround(first));
    EXPECT_EQ(first["world"]["ground"], *describer.ground());
    EXPECT_TRUE(update().empty()) << "a still world sends nothing, the ground least of all";
    platform::Object* avatar = d->activeScene()->findWithTag("Player");
    avatar->setPosition(avatar->position() + platform::Vec3{3, 0, 0});
    EXPECT_FALSE(carriesGround(update()));
    EXPECT_EQ(shown["world"]["ground"], *describer.ground()) << "the page keeps the ground it was sent";

    page.forget();
    EXPECT_TRUE(carriesGround(update())) << "a new page gets the ground";

    d->loadScene("StoryIntro");
    EXPECT_TRUE(update()["world"].is_null());
    EXPECT_FALSE(shown.contains("world"));
    game::writePlayValues(*d);
    d->loadScene("Main1");
    run(*d, 0.1);
    const Json back = update();
    ASSERT_TRUE(carriesGround(back)) << "back in the world, the page needs its ground again";
    EXPECT_EQ(shown["world"]["ground"], *describer.ground());
}

TEST(ScreenDescription, AnEntryThatWentAwayIsNullInThePatch) {
    const Json before = {{"widgets", {{"1", {{"k", "label"}}}, {"2", {{"k", "button"}}}}}, {"goal", {{"x", 1}}}};
    const Json after = {{"widgets", {{"2", {{"k", "button"}, {"in", true}}}}}};
    const Json patch = changesBetween(before, after);
    EXPECT_EQ(patch, Json::parse(R"({"widgets":{"1":null,"2":{"in":true}},"goal":null})"));
    Json page = before;
    applyChanges(page, patch);
    EXPECT_EQ(page, after);
}

// The player's animal as the page is told it stands, walks, kicks or dies, each brought about the way
// the game brings it about: the stick held, the kick key, the hunted avatar's death.
TEST(ScreenDescription, ThePlayersAnimalIsDescribedInItsMode) {
    struct Case {
        const char* what;
        std::function<void(Device&, game::MovementModes&)> act;
        const char* pose;
    };
    const Case cases[] = {
        {"left alone", [](Device&, game::MovementModes&) {}, "stand"},
        {"the arrow key held forward",
         [](Device& d, game::MovementModes&) {
             client::tellWorldScreen(d, "EnableKeyboard");  // as the host does on the first key
             d.input().setAxis("Vertical", 1);
         },
         "walk"},
        {"the kick key while standing",
         [](Device& d, game::MovementModes&) {
             d.input().pressKey("k");
             d.advance(platform::kFixedStepMicros);
             d.input().releaseKey("k");
         },
         "kick"},
        {"hunted down", [](Device&, game::MovementModes& m) { m.Die(); }, "die"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = gameDevice("Main1");
        platform::Object* avatar = d->activeScene()->findWithTag("Player");
        ASSERT_NE(avatar, nullptr);
        auto* movement = avatar->get<game::MovementModes>();
        ASSERT_NE(movement, nullptr);
        c.act(*d, *movement);
        run(*d, 0.3);
        ScreenDescriber describer;
        const Json screen = describer.describeWhole(*d);
        const Json* me = nullptr;
        for (const auto& [id, thing] : screen["world"]["things"].items())
            if (thing["k"] == "me") me = &thing;
        ASSERT_NE(me, nullptr);
        EXPECT_EQ((*me)["pose"], c.pose);
    }
}

TEST(ScreenDescription, AnAnimalThatStopsStandsWhateverItsSpeed) {
    using game::MoveMode, game::modeNumber;
    EXPECT_EQ(poseOf(modeNumber(MoveMode::Fast), false, false), "run");
    EXPECT_EQ(poseOf(modeNumber(MoveMode::Fast), false, true), "fly");
    EXPECT_EQ(poseOf(modeNumber(MoveMode::Fast), true, true), "stand");
    EXPECT_EQ(poseOf(modeNumber(MoveMode::Dying), true, false), "die") << "a dying animal lies still";
}

TEST(ScreenDescription, BreedsComeFromTheAvatarsObjectName) {
    EXPECT_EQ(breedOf("TrexPrefab(Clone)"), "Trex");
    EXPECT_EQ(breedOf("Raptor(Clone)"), "Raptor");
    EXPECT_EQ(breedOf("Stego"), "Stego");
}

}  // namespace
}  // namespace fw::web
