// The menu's cage display in the shipped menu scene: the chooser's stage gliding back with each
// change and clearing every eighth, locked breeds caged, and the line-up of unlocked animals.

#include "progression/cage_menu.h"

#include <gtest/gtest.h>

#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/scene.h"
#include "profile/device_profile.h"
#include "scenes/game.h"

namespace fw::game {
namespace {

using platform::Device;
using platform::Object;

// The loop takes one fixed step per 0.02 of the requested seconds, so runFor(d, 0.02) is exactly
// one step: it runs at t = 0 and stops at t = 0.02.
void runFor(Device& d, double seconds) {
    for (double t = 0; t < seconds; t += 0.02) d.advance(platform::kFixedStepMicros);
}

// The profile is filled before "Connect" loads, so the scene starts with the chosen breed and the
// unlocks already stored. Writing them after the load would test a later change, not the menu's
// own start.
std::unique_ptr<Device> menu(std::int32_t chosen, std::initializer_list<int> unlockedBreeds) {
    auto d = std::make_unique<Device>();
    scenes::installGame(*d);
    Profile profile = profileOf(*d);
    profile.setText("PlayerName", "Rex");
    profile.setInt("HorseBreed", chosen);
    for (int n : unlockedBreeds) profile.setInt("Breed" + std::to_string(n) + "Unlock", 1);
    d->loadScene("Connect");
    runFor(*d, 0.1);
    return d;
}

CageMenu& display(Device& d) { return *d.activeScene()->findComponent<CageMenu>(); }

std::vector<Object*> named(Device& d, std::string_view name) {
    std::vector<Object*> out;
    // An object whose destruction has been requested can still be in the scene's list, so it is
    // skipped here and the counts in the tests cover what remains.
    for (Object* o : d.activeScene()->objects())
        if (o && !o->destroyRequested() && o->name() == name) out.push_back(o);
    return out;
}

TEST(CageMenu, EachChangeStepsTheStageBackAndEveryEighthClearsIt) {
    auto d = menu(1, {1});
    CageMenu& cages = display(*d);
    Object& anchor = *cages.displayAnchor;
    EXPECT_FLOAT_EQ(cages.targetZ, anchor.position().z);
    for (int change = 1; change <= 9; ++change) {
        // The target is measured from where the anchor stands at the moment of the change, not
        // from the previous target, so z is read again before each ChangeCage.
        const float z = anchor.position().z;
        cages.ChangeCage(change == 8 ? 99 : 2);  // the eighth names no breed: it only clears
        // On the eighth change the target moves 10 forward and the count returns to 0. The ninth
        // then expects z - 2 again, which shows that the cycle starts afresh.
        if (change == 8) {
            EXPECT_FLOAT_EQ(cages.targetZ, z + 10) << change;
            EXPECT_EQ(cages.changeCount, 0);
            runFor(*d, 0.02);
            EXPECT_TRUE(d->activeScene()->findAllWithTag(kMenuAnimalTag).empty());
        } else {
            EXPECT_FLOAT_EQ(cages.targetZ, z - 2) << change;
        }
        runFor(*d, 0.5);  // the anchor glides towards its target
        // The check asks for progress, not arrival: after a step of 2 back the distance starts at
        // 2 and must be smaller half a second later.
        EXPECT_LT(std::abs(anchor.position().z - cages.targetZ), std::abs(z - cages.targetZ)) << change;
    }
}

TEST(CageMenu, ALockedBreedStandsInACageAndAnUnlockedOneFree) {
    auto d = menu(1, {1, 5});
    CageMenu& cages = display(*d);
    cages.ChangeCage(5);
    runFor(*d, 0.02);
    EXPECT_TRUE(named(*d, "bla").empty());
    // Breed 3 is missing from the unlocks {1, 5}, so this change has to bring a cage, unlike the
    // change to 5 above.
    cages.ChangeCage(3);  // locked, with a large cage
    runFor(*d, 0.02);
    ASSERT_EQ(named(*d, "bla").size(), 1u);
    Object& cage = *named(*d, "bla").front();
    EXPECT_EQ(cages.currentCage.get(), &cage);
    EXPECT_NEAR(cage.localScale().x, 25, 0.001f);
    EXPECT_NEAR(cage.localScale().z, 30, 0.001f);
    EXPECT_NEAR(cage.position().x, cages.displayAnchor->position().x + 1, 0.001f);
    EXPECT_EQ(named(*d, "MenuBreed3(Clone)").size(), 1u);
    cages.OpenCage();
    EXPECT_TRUE(cage.get<platform::Animation>()->isPlaying("CageOpen"));
    // A number that is no breed creates nothing.
    const std::size_t before = d->activeScene()->findAllWithTag(kMenuAnimalTag).size();
    // Zero lies below the first breed and 33 is beyond the last, so both edges of the range are
    // tried. Counting the tagged animals before and after would reveal one created by mistake.
    cages.ChangeCage(0);
    cages.ChangeCage(33);
    runFor(*d, 0.02);
    EXPECT_EQ(d->activeScene()->findAllWithTag(kMenuAnimalTag).size(), before);
}

TEST(CageMenu, TheLineUpShowsTheChosenBreedFirstAndEveryUnlockedOnce) {
    // Breed 2 is chosen, so it moves to place 1 and is not repeated later. The empty name at place
    // 3 leaves a gap, which puts breed5 at place 4, as the scene check below expects.
    EXPECT_EQ(lineUpNames(2, {true, true, false, false, true}),
              (std::vector<std::string>{"breed2", "breed1", "", "breed5", "", "", "", "", "", "", "", "", "", "", "",
                                        "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
    auto d = menu(2, {1, 2, 5});
    CageMenu& cages = display(*d);
    // The animals shown since the load are cleared first, with a step for the removal, so that
    // they can't mix with the line-up.
    cages.DestroyMenuAnimals();
    runFor(*d, 0.02);
    cages.PrepareUnlockedAnimals();
    runFor(*d, 0.02);
    const std::vector<Object*> lineUp = named(*d, "unlockedAnimal");
    ASSERT_EQ(lineUp.size(), 3u);
    // Places count from 1 and children from 0, so place 4 reads child(3).
    auto at = [&](std::size_t place) { return cages.linePoints->child(place - 1)->position(); };
    for (auto [place, model] : {std::pair{1, "MenuBreed2"}, {2, "MenuBreed1"}, {4, "MenuBreed5"}}) {
        bool found = false;
        // An animal is matched to its place by x and z, leaving height out. The model name serves
        // just the failure message.
        for (Object* o : lineUp)
            found = found || (std::abs(o->position().x - at(static_cast<std::size_t>(place)).x) < 0.001f &&
                              std::abs(o->position().z - at(static_cast<std::size_t>(place)).z) < 0.001f);
        EXPECT_TRUE(found) << model << " at place " << place;
    }
}

}  // namespace
}  // namespace fw::game
