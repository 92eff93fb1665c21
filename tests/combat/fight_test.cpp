/*
 * Runs hunting and fighting on a simulated device and checks what hits, kicks and experience
 * awards do to health, movement mode, labels, dialogs and the log. The tests build a HuntWorld,
 * set fields on the avatar's components or call their methods directly, then step frames before
 * reading effects that come with a delay. Hits reach Fight2 through TakeDamageRPC with the
 * hunter's avatar name, view number and level. Health and the hit log change within that call,
 * while the flash and death are read some frames later. Hunt mode decides whether a hit counts, so
 * tests that need damage switch it on first.
 */
#include "combat/fight.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "combat/fight2.h"
#include "gamekit/dialog_box.h"
#include "support/device_frames.h"
#include "platform/engine/ui.h"
#include "profile/device_profile.h"
#include "progression/xp_and_level_bank.h"
#include "scenes/combat_setup.h"
#include "world/game_controller.h"

namespace fw::game {
namespace {

using platform::Object;
using platform::Scene;
using platform::testing::frames;

// The order of the children matters: HuntWorld::label reads the text from child 2, so the Label
// has to be created third.
Object& bar(Scene& scene, const char* name) {
    Object& o = scene.create(name, nullptr);
    o.add<platform::Slider>();
    scene.create("Background", &o);
    scene.create("Icon", &o);
    scene.create("Label", &o).add<platform::Label>();
    return o;
}

// A world screen with the breed factors and the experience bank, the HUD bars, and one avatar laid
// out as the game's are (name tag at child 2, model at child 3, fight trigger at child 10).
struct HuntWorld {
    HuntWorld() {
        device = platform::testing::deviceWithScene([](Scene& scene) {
            // The world screen with its description line and one panel of the red flash.
            Object& screen = scene.create("GameController", nullptr);
            // Tags and object names are part of the set-up here, because the components and the
            // helpers below look things up by them.
            screen.setTag("GameController");
            auto& controller = screen.add<GameController>();
            Object& line = scene.create("Description", &screen);
            line.add<platform::Label>();
            controller.descriptionLabel = line.ref();
            Object& flash = scene.create("Hurt", &screen);
            flash.add<platform::PanelAnimation>().setOut();
            controller.hurtWidgets = {flash.ref()};
            scene.create("DialogBox", nullptr).add<DialogBox>();
            scenes::addCombat(scene);
            bar(scene, "HealthSlider");
            bar(scene, "XPSlider");
            scene.create("PlayerLevel", nullptr).add<platform::Label>();
            scene.create("AttackLabel", nullptr).add<platform::Label>();

            Object& dino = scene.create("DiloPrefab(Clone)", nullptr);
            dino.setTag("Player");
            // Eleven children, so that index 10 exists. Only positions 2, 3 and 10 matter here;
            // the rest are fillers that keep those three in place. The name "Model" on child 3 is
            // also the one in the level label's expected "Level 1 Model".
            for (int i = 0; i < 11; ++i) {
                Object& child = scene.create(i == 3 ? "Model" : i == 10 ? "FightObject" : "Child", &dino);
                if (i == 2) child.add<platform::Label>();
            }
            dino.add<MovementModes>();
            scenes::equipCombat(dino);
        });
        // The first test reads the labels without stepping further, so these two frames have to
        // complete the start-up work.
        frames(*device, 2);
        avatar = device->activeScene()->find("DiloPrefab(Clone)");
    }
    Fight2& health() { return *avatar->get<Fight2>(); }
    MovementModes& modes() { return *avatar->get<MovementModes>(); }
    GameController& screen() { return *device->activeScene()->findComponent<GameController>(); }
    // Looks among inactive objects too, so the count can be read while the flash panel is switched
    // off.
    int flashes() { return device->activeScene()->findIncludingInactive("Hurt")->get<platform::PanelAnimation>()->inCount(); }
    std::string label(const char* bar) { return device->activeScene()->find(bar)->child(2)->get<platform::Label>()->text; }
    // Counts a frame as 0.02 s and adds one for the fraction that the cast cuts off: 1.5 s gives
    // 75 + 1 = 76 frames.
    void seconds(float s) { frames(*device, static_cast<int>(s / 0.02f) + 1); }

    std::unique_ptr<platform::Device> device;
    Object* avatar = nullptr;
};

// The numbers are those of a level 1 Dilo, which has 12 health by the hunt rules and a damage of
// 3.
TEST(Fight2, OwnersCopyStartsAtFullHealthWithItsWidgets) {
    HuntWorld w;
    EXPECT_EQ(w.health().maxHealth, 12);
    EXPECT_EQ(w.health().health, 12);
    EXPECT_EQ(w.label("HealthSlider"), "Health 12");
    EXPECT_EQ(w.label("XPSlider"), "XP 0");
    EXPECT_EQ(w.device->activeScene()->find("PlayerLevel")->get<platform::Label>()->text, "Level 1 Model");
    EXPECT_EQ(w.device->activeScene()->find("AttackLabel")->get<platform::Label>()->text, "Attack: 3");
}

// A level 1 Trex does 5 damage, so 3 health becomes -2. The field keeps the negative value and
// only the label stops at 0.
TEST(Fight2, VictimAtThreeHealthHitForFiveShowsZeroAndDiesOnce) {
    HuntWorld w;
    w.modes().huntMode = 1;
    w.health().health = 3;
    w.health().TakeDamageRPC("victim", "attacker", "TrexPrefab(Clone)", 1001, 1);
    EXPECT_EQ(w.health().health, -2);
    EXPECT_EQ(w.health().hitLog[0], 1001);
    // Health and the hit log were already changed by the call itself; the flash, the label and the
    // death are checked after this wait.
    w.seconds(0.6f);
    EXPECT_EQ(w.flashes(), 1);
    EXPECT_EQ(w.label("HealthSlider"), "Health 0");
    EXPECT_FALSE(w.health().alive);
    EXPECT_EQ(w.modes().mode, modeNumber(MoveMode::Dying));
    // Shows the health again while it is still -2 and the avatar is already dying, so this path
    // has to cope with a second call.
    w.health().ShowHealth();
    w.seconds(0.6f);
    EXPECT_EQ(w.screen().description(), "You were Hunted!");
    // The scene has no avatar with view 1001. The slot keeps the hunter's number, where a paid one
    // would hold kPaidSlot.
    EXPECT_EQ(w.health().hitLog[0], 1001) << "a hunter whose avatar is gone is not paid";
    w.seconds(1.5f);
    EXPECT_TRUE(w.device->log().contains("Respawning"));
}

// Hunt mode is left as the world starts it. A level 5 Spino would otherwise take 11 of the 12
// health, so an unchanged 12 shows that the whole hit was dropped, log entry and flash included.
TEST(Fight2, HitOnAPlayerWhoIsNotHuntingCostsNothing) {
    HuntWorld w;
    w.health().TakeDamageRPC("victim", "attacker", "SpinoPrefab(Clone)", 1001, 5);
    EXPECT_EQ(w.health().health, 12);
    EXPECT_EQ(w.health().hitLog[0], 0);
    w.seconds(0.6f);
    EXPECT_EQ(w.flashes(), 0);
}

TEST(Fight2, ImpossibleClaimsFromPeersChangeNothing) {
    HuntWorld w;
    // Hunting is on, so the hits below are turned down for their levels and not because the player
    // is out of the hunt. Levels -40 and 5000 lie outside the accepted 0 to 10, and the experience
    // amounts lie outside 0 to 50, the largest share.
    w.modes().huntMode = 1;
    w.health().TakeDamageRPC("victim", "attacker", "TrexPrefab(Clone)", 1001, -40);
    w.health().TakeDamageRPC("victim", "attacker", "TrexPrefab(Clone)", 1001, 5000);
    EXPECT_EQ(w.health().health, 12);
    w.health().AddXP(-500);
    w.health().AddXP(100000);
    EXPECT_EQ(w.device->activeScene()->findComponent<XPandLevelBank>()->GetPlayerXP(), 0);
    EXPECT_TRUE(w.device->log().contains("refused"));
}

TEST(Fight2, ExperienceShowsAPopUpOrALevelUp) {
    HuntWorld w;
    auto* dialog = w.device->activeScene()->findComponent<DialogBox>();
    w.health().AddXP(20);
    EXPECT_EQ(w.label("XPSlider"), "XP 20");
    w.seconds(1.6f);
    EXPECT_TRUE(dialog->shownTitle().empty()) << "still level 1";
    // 20 + 40 = 60 experience reaches level 2, while 20 alone did not. Both awards stay under the
    // largest share of 50, so neither is refused.
    w.health().AddXP(40);
    w.seconds(1.6f);
    EXPECT_EQ(dialog->shownKind(), 2);
    EXPECT_EQ(dialog->shownIcon(), 3);
    EXPECT_EQ(dialog->shownTitle(), "Level Up!");
    EXPECT_EQ(dialog->shownSubtitle(), "You are now a Level 2 Hunter!");
    EXPECT_EQ(dialog->shownBody(), "The higher your level, the stronger you get!");
}

TEST(Fight2, NameTagFollowsHealthOnlyWhileHunting) {
    HuntWorld w;
    auto& tag = *w.avatar->child(2)->get<platform::Label>();
    // Colours the tag red at once, then settles its colour after a delay. Out of the hunt that
    // colour is white, whatever the health.
    w.health().UpdateHealthDisplayDelay();
    EXPECT_EQ(tag.color, platform::Color::red());
    w.seconds(0.6f);
    EXPECT_EQ(tag.color, platform::Color::white());
    w.modes().huntMode = 1;
    // 6 of 12 health is a ratio of 0.5, which healthColour turns into orange. ShowHealth paints it
    // within the call, so no frames are needed.
    w.health().health = 6;
    w.health().ShowHealth();
    EXPECT_EQ(tag.color, (platform::Color{1, 0.5f, 0, 1}));
}

TEST(Fight, KickWhileNotHuntingSwitchesHuntingOnInstead) {
    HuntWorld w;
    auto* fight = w.avatar->child(10)->get<Fight>();
    ASSERT_NE(fight, nullptr);
    // With a target set, the kick is not skipped for lack of one; hunt mode alone decides that it
    // becomes a switch. The new mode is also stored in the profile under "Hunt".
    fight->targetName = "someone";
    fight->InflictDamage();
    EXPECT_EQ(w.modes().huntMode, 1);
    EXPECT_EQ(profileOf(*w.device).getInt("Hunt"), 1);
    EXPECT_EQ(w.screen().description(), "Go Hunting.");
}

}  // namespace
}  // namespace fw::game

namespace fw::game {
namespace {

TEST(Fight2, ExperienceIsEarnedOnlyFromAPlayerHitWithinThirtySecondsOncePerDeath) {
    HuntWorld w;
    Fight2& f = w.health();
    EXPECT_FALSE(f.acceptExperienceFrom(2)) << "never hit";
    // Two views are noted at the same moment. View 2 is paid at once and view 3 is left unpaid, so
    // its later refusal can only come from the time that passed.
    f.noteHitOn(2);
    f.noteHitOn(3);
    EXPECT_TRUE(f.acceptExperienceFrom(2));
    EXPECT_FALSE(f.acceptExperienceFrom(2)) << "the same death paid twice";
    w.seconds(kExperienceWindowSeconds + 1);
    EXPECT_FALSE(f.acceptExperienceFrom(3)) << "hit too long ago";
    // A new hit restarts the window and also clears the earlier payment, so view 2 can pay again.
    f.noteHitOn(2);
    w.seconds(kExperienceWindowSeconds - 1);
    EXPECT_TRUE(f.acceptExperienceFrom(2)) << "hit again for the next death";
}

}  // namespace
}  // namespace fw::game
