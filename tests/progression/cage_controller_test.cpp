// The rescue cages in the shipped world scene: which cages stand for which stage of the story, the
// introduction's display of every cage, a cage mission's selection, the rescue and its run.

#include "progression/cage_controller.h"

#include <gtest/gtest.h>

#include "missions/quest_controller.h"
#include "platform/engine/device.h"
#include "platform/engine/physics_system.h"
#include "profile/device_profile.h"
#include "scenes/game.h"
#include "world/game_manager.h"
#include "gamekit/game_state.h"
#include "world/random_clip_players.h"

namespace fw::game {
namespace {

using platform::Device;
using platform::Object;

void runFor(Device& d, double seconds) {
    for (double t = 0; t < seconds; t += 0.02) d.advance(platform::kFixedStepMicros);
}

struct World {
    std::unique_ptr<Device> device;

    // A returning player at `mission` (the introduction seen unless told otherwise), offline.
    explicit World(std::int32_t mission, bool introSeen = true) : device(std::make_unique<Device>()) {
        scenes::installGame(*device);
        Profile profile = profileOf(*device);
        profile.setInt("HorseBreed", 1);
        profile.setInt("CurrentQuest", mission);
        profile.setInt("MaxQuests", 60);  // what every start writes
        if (introSeen) profile.setInt("IntroCagesShown", 1);
        device->state<GameState>().OfflinePlay = true;
        device->loadScene("Main1");
        // Past the level controller's rebuild of the cages at the world's start.
        runFor(*device, 1.0);
    }
    CageController& cages() const { return *device->activeScene()->findComponent<CageController>(); }
    Object& cage(int slot) const { return *device->activeScene()->findIncludingInactive("Cage" + std::to_string(slot)); }
    Profile profile() const { return profileOf(*device); }
    // The slots whose cage stands in the world.
    std::vector<int> shownCages() const {
        std::vector<int> shown;
        for (int slot = 1; slot <= 13; ++slot)
            if (cage(slot).activeInHierarchy()) shown.push_back(slot);
        return shown;
    }
    std::size_t animals() const {
        std::size_t n = 0;
        for (const auto& a : cages().spawnedAnimals) n += a ? 1 : 0;
        return n;
    }
    bool colliderOn(int slot) const { return cage(slot).get<platform::BoxCollider>()->enabled(); }
};

TEST(CageController, TheStageOfTheStoryChoosesTheGroup) {
    struct Case {
        std::int32_t mission;
        std::vector<int> shown;
    };
    const Case cases[] = {{1, {1, 2, 3}}, {17, {1, 2, 3}}, {18, {4, 5}}, {37, {4, 5}}, {38, {6, 7, 8}}, {60, {6, 7, 8}}};
    for (const Case& c : cases) {
        World w(c.mission);
        w.cages().CheckLevel(0);
        runFor(*w.device, 0.02);
        EXPECT_EQ(w.shownCages(), c.shown) << "mission " << c.mission;
        EXPECT_EQ(w.animals(), c.shown.size()) << "mission " << c.mission;
        // No cage mission: nothing is selected and no cage can be touched.
        EXPECT_FALSE(w.cages().activeCage()) << "mission " << c.mission;
        for (int slot : c.shown) EXPECT_FALSE(w.colliderOn(slot)) << slot;
    }
}

TEST(CageController, BeforeTheIntroductionEveryCageStandsAndNoneIsSelected) {
    World w(5, false);
    for (std::int32_t selected : {0, 1, 3}) {
        w.cages().CheckLevel(selected);
        runFor(*w.device, 0.02);
        EXPECT_EQ(w.shownCages().size(), 13u) << selected;
        EXPECT_EQ(w.animals(), 13u) << selected;
        EXPECT_FALSE(w.cages().activeCage()) << selected;
    }
    // The last intro cage's animal lies on its side; the others stand upright at their cages.
    const Object& last = *w.cages().spawnedAnimals[12];
    EXPECT_NEAR(last.rotation().eulerAngles().x, 270.0f, 0.01f);
    const Object& first = *w.cages().spawnedAnimals[0];
    EXPECT_EQ(first.name(), "CageObjectParasaur(Clone)");
    EXPECT_NEAR(first.position().x, w.cage(1).position().x, 0.001f);
    // Once the introduction has been seen, the intro-only cages are left as they are by a rebuild.
    w.profile().setInt("IntroCagesShown", 1);
    w.cages().CheckLevel(0);
    runFor(*w.device, 0.02);
    EXPECT_EQ(w.shownCages(), (std::vector<int>{1, 2, 3, 9, 10, 11, 12, 13}));
}

TEST(CageController, RescuedCagesStayEmptyAndCannotBeSelected) {
    World w(10);
    w.profile().setInt("AnimalResuced_A2", 1);
    w.cages().CheckLevel(1);
    runFor(*w.device, 0.02);
    EXPECT_EQ(w.shownCages(), (std::vector<int>{1, 3}));
    EXPECT_EQ(w.cages().activeCage(), &w.cage(1));
    EXPECT_TRUE(w.colliderOn(1));
    // Selecting the rescued cage selects nothing: there is no animal to free there.
    w.cages().CheckLevel(2);
    runFor(*w.device, 0.02);
    EXPECT_FALSE(w.cages().activeCage());
    EXPECT_FALSE(w.cages().activeAnimal);
}

TEST(CageController, SelectionWaitsWithItsRunSet) {
    World w(11);
    w.cages().CheckLevel(2);
    runFor(*w.device, 0.5);
    ASSERT_TRUE(w.cages().activeAnimal);
    const Object& animal = *w.cages().activeAnimal;
    EXPECT_EQ(animal.name(), "CageObjectDilo(Clone)");
    EXPECT_EQ(w.cages().activeCage(), &w.cage(2));
    EXPECT_TRUE(w.colliderOn(2));
    EXPECT_FALSE(w.colliderOn(1));
    const auto& agent = animal.get<platform::NavMeshAgent>()->agent;
    EXPECT_EQ(agent.speed, 0.0f);
    const auto runPoint = w.device->activeScene()->findIncludingInactive("RunPointA")->position();
    EXPECT_NEAR(agent.destination().x, runPoint.x, 0.001f);
    EXPECT_NEAR(agent.destination().z, runPoint.z, 0.001f);
    EXPECT_NEAR(animal.position().x, w.cage(2).position().x, 0.01f);
    // A number that names no cage of the group keeps the selection of before; a rebuild gives the
    // kept cage a new animal, and the selection follows it.
    w.cages().EnvCages1(7);
    EXPECT_EQ(w.cages().activeCage(), &w.cage(2));
    w.cages().CheckLevel(0);
    runFor(*w.device, 0.02);
    EXPECT_EQ(w.cages().activeCage(), &w.cage(2));
    ASSERT_TRUE(w.cages().activeAnimal);
    EXPECT_EQ(w.cages().activeAnimal->name(), "CageObjectDilo(Clone)");
    EXPECT_FALSE(w.colliderOn(2));
}

TEST(CageController, RescuesAreRememberedByGroupAndCage) {
    struct Case {
        std::int32_t mission;
        std::int32_t cage;
        const char* key;  // nullptr: nothing is written
    };
    const Case cases[] = {{5, 1, "AnimalResuced_A1"}, {17, 3, "AnimalResuced_A3"}, {20, 2, "AnimalResuced_B2"},
                          {38, 3, "AnimalResuced_C3"}, {20, 3, nullptr},           {5, 0, nullptr},
                          {5, 4, nullptr}};
    for (const Case& c : cases) {
        World w(c.mission);
        w.cages().SetRescued(c.cage);
        for (const char* key : {"AnimalResuced_A1", "AnimalResuced_A2", "AnimalResuced_A3", "AnimalResuced_B1",
                                "AnimalResuced_B2", "AnimalResuced_C1", "AnimalResuced_C2", "AnimalResuced_C3"})
            EXPECT_EQ(w.device->plainPrefs().getInt(key), c.key && std::string_view(key) == c.key ? 1 : 0)
                << "mission " << c.mission << " cage " << c.cage << " " << key;
        EXPECT_FALSE(w.device->plainPrefs().hasKey("AnimalResuced_B3"));
    }
}

TEST(CageController, TheRescueOpensTheCageAndTheAnimalRunsOff) {
    World w(5);
    auto& missions = *w.device->activeScene()->findComponent<QuestController>();
    missions.QuestDialog(kMainGiver.number);
    missions.BeginQuest();
    runFor(*w.device, 0.1);
    CageController& cages = w.cages();
    ASSERT_TRUE(cages.activeAnimal);
    const platform::Ref<Object> animal = cages.activeAnimal;
    cages.RescuePressed();
    EXPECT_TRUE(w.cage(1).get<platform::Animation>()->isPlaying("CageOpen"));
    EXPECT_FALSE(w.colliderOn(1));
    EXPECT_TRUE(w.device->activeScene()->findComponent<GameManager>()->rescueStarted);
    EXPECT_EQ(w.device->plainPrefs().getInt("AnimalResuced_A1"), 1);
    runFor(*w.device, 1.4);
    EXPECT_EQ(animal->get<platform::NavMeshAgent>()->agent.speed, 0.0f);
    runFor(*w.device, 0.2);
    EXPECT_EQ(animal->get<platform::NavMeshAgent>()->agent.speed, 8.5f);
    EXPECT_FALSE(animal->get<RandomIdleScript>()->enabled());
    EXPECT_TRUE(animal->get<platform::Animation>()->isPlaying("run"));
    EXPECT_FLOAT_EQ(animal->get<platform::Animation>()->state("run")->speed, 0.7f);
    // The mission ends 5 s after the release; the animal is gone once it reaches the run point, or
    // when the cages are rebuilt for the next mission, without the rescued one.
    runFor(*w.device, 3.6);
    EXPECT_EQ(w.profile().getInt("CurrentQuest"), 6);
    runFor(*w.device, 10);
    EXPECT_FALSE(animal);
    EXPECT_EQ(w.shownCages(), (std::vector<int>{2, 3}));
}

TEST(CageController, RunsByTheAnimalsName) {
    struct Case {
        const char* name;
        const char* clip;
        float speed;
        float clipSpeed;
    };
    const Case cases[] = {
        {"CageObjectAllosaur(Clone)", "Allosaurus_Run", 6.5f, 0}, {"CageObjectAnky(Clone)", "Anky|Run", 6.5f, 3},
        {"CageObjectDilo(Clone)", "Dilo|Run", 6.5f, 0},           {"CageObjectIgua(Clone)", "Igua|Run", 8.5f, 1},
        {"CageObjectIgua2(Clone)", "Igua|Run", 8.5f, 1},          {"CageObjectParasaur(Clone)", "run", 8.5f, 0.7f},
        {"CageObjectTricer(Clone)", "run", 8.5f, 1.3f},           {"CageObjectTricer2(Clone)", "run", 8.5f, 1.3f},
        {"CageObjectRaptor(Clone)", "run", 6.5f, 0},              {"CageObjectAllosaur", "run", 6.5f, 0},
    };
    for (const Case& c : cases) {
        const CagedAnimalRun run = cagedAnimalRun(c.name);
        EXPECT_EQ(run.clip, c.clip) << c.name;
        EXPECT_FLOAT_EQ(run.navigationSpeed, c.speed) << c.name;
        EXPECT_FLOAT_EQ(run.animationSpeed, c.clipSpeed) << c.name;
    }
}

}  // namespace
}  // namespace fw::game
