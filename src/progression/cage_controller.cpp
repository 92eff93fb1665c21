/*
 * Puts up the rescue cages that fit the player's current mission, spawns an animal in each and
 * lets the selected one go free. CheckLevel clears the old display, then shows either the full
 * introduction set or one group's cages through groupDisplay. The group display settles
 * selectedCage and activeAnimal, the shared selection that RescuePressed and, 1.5 seconds later,
 * RescuePressedDelay act on. SetRescued writes the profile key that keeps a freed cage out of
 * later group displays. Cages are scene objects switched on and off, while animals are spawned and
 * destroyed with each rebuild.
 */
#include "progression/cage_controller.h"

#include "missions/quest_controller.h"
#include "platform/engine/device.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/scene.h"
#include "profile/device_profile.h"
#include "world/game_manager.h"
#include "world/random_clip_players.h"

namespace fw::game {

namespace {

using platform::Object;
using platform::Quat;
using platform::Ref;

constexpr std::int32_t kLastGroupAMission = 17;
constexpr std::int32_t kLastGroupBMission = 37;
// The last intro cage's animal lies on its side.
constexpr float kLastIntroAnimalRoll = -90.0f;
constexpr std::string_view kIntroSeenKey = "IntroCagesShown";

constexpr float kWalkRunSpeed = 6.5f;
constexpr float kFastRunSpeed = 8.5f;

// First slot (1-based) of each group.
constexpr std::size_t firstSlotOf(char group) { return group == 'A' ? 1 : group == 'B' ? 4 : group == 'C' ? 6 : 0; }
constexpr std::size_t runPointOf(char group) { return group == 'A' ? 0 : group == 'B' ? 1 : 2; }

void setCollider(Object* cage, bool enabled) {
    if (!cage) return;
    if (auto* box = cage->get<platform::BoxCollider>()) box->setEnabled(enabled);
}

}  // namespace

// --- the rules --------------------------------------------------------------------------------------

char cageGroupOf(std::int32_t mission) {
    // There is no lower bound, so 0 or a negative mission number also counts as group A.
    if (mission <= kLastGroupAMission) return 'A';
    if (mission <= kLastGroupBMission) return 'B';
    return 'C';
}

std::int32_t cagesInGroup(char group) {
    switch (group) {
    case 'A':
    case 'C': return 3;
    case 'B': return 2;
    default: return 0;
    }
}

std::size_t cageSlot(char group, std::int32_t cage) {
    if (cage < 1 || cage > cagesInGroup(group)) return 0;
    // Cage 2 of group B gives 4 + 1 = slot 5. The range check above matters because cage 3 of
    // group B would otherwise land on slot 6, which belongs to group C.
    return firstSlotOf(group) + static_cast<std::size_t>(cage - 1);
}

std::string rescueKey(char group, std::int32_t cage) {
    return "AnimalResuced_" + std::string(1, group) + std::to_string(cage);
}

// The whole object name has to match, "(Clone)" included, so renaming a spawned animal would drop
// it to the default run. The returned clip views a string literal and stays valid after the name
// is gone.
CagedAnimalRun cagedAnimalRun(std::string_view name) {
    // Compared in this order; names that are not listed run like a walker.
    if (name == "CageObjectAllosaur(Clone)") return {"Allosaurus_Run", kWalkRunSpeed, 0};
    if (name == "CageObjectAnky(Clone)") return {"Anky|Run", kWalkRunSpeed, 3};
    if (name == "CageObjectDilo(Clone)") return {"Dilo|Run", kWalkRunSpeed, 0};
    if (name == "CageObjectIgua(Clone)" || name == "CageObjectIgua2(Clone)") return {"Igua|Run", kFastRunSpeed, 1};
    if (name == "CageObjectParasaur(Clone)") return {"run", kFastRunSpeed, 0.7f};
    if (name == "CageObjectTricer(Clone)" || name == "CageObjectTricer2(Clone)") return {"run", kFastRunSpeed, 1.3f};
    return {"run", kWalkRunSpeed, 0};
}

// --- CageController ---------------------------------------------------------------------------------

void CageController::describe(platform::Operations<CageController>& ops) {
    ops.field("cages", &CageController::cages);
    ops.field("animalTemplates", &CageController::animalTemplates);
    ops.field("runPoints", &CageController::runPoints);
    ops.field("spawnedAnimals", &CageController::spawnedAnimals);
    ops.field("activeAnimal", &CageController::activeAnimal);
    ops.field("activeCage", &CageController::selectedCage);
    ops.field("rescueSound", &CageController::rescueSound);
    ops.field("missionController", &CageController::missionController);
    ops.field("worldSession", &CageController::worldSession);
    ops.bind("CheckLevel", &CageController::CheckLevel);
    ops.bind("RescuePressed", &CageController::RescuePressed);
    ops.bind("RescuePressedDelay", &CageController::RescuePressedDelay);
    ops.bind("SetRescued", &CageController::SetRescued);
    ops.bind("DestroyAllCageRelated", &CageController::DestroyAllCageRelated);
    ops.bind("ShowAllCages", &CageController::ShowAllCages);
    ops.bind("EnvCages1", &CageController::EnvCages1);
    ops.bind("EnvCages2", &CageController::EnvCages2);
    ops.bind("EnvCages3", &CageController::EnvCages3);
}

void CageController::awake() { spawnedAnimals.resize(kCageSlots); }

Object* CageController::cageAt(std::size_t slot) const {
    if (slot < 1 || slot > cages.size()) return nullptr;
    return cages[slot - 1].get();
}

// The animal takes the cage's position but not its rotation, which the caller supplies. A missing
// cage or template gives null with a warning, and the callers then store an empty reference.
Object* CageController::spawnAnimal(std::size_t slot, Quat rotation) {
    Object* cage = cageAt(slot);
    platform::Scene* scene = object().scene();
    if (!cage || !scene || slot > animalTemplates.size() || !animalTemplates[slot - 1]) {
        device().log().warning("CageController: cage " + std::to_string(slot) + " has no cage or no animal.");
        return nullptr;
    }
    return &scene->instantiate(*animalTemplates[slot - 1], cage->position(), rotation);
}

void CageController::CheckLevel(std::int32_t cage) {
    DestroyAllCageRelated();
    Profile profile = profileOf(device());
    // Until this key exists the requested cage number is ignored and the selection stays as it
    // was.
    if (!profile.has(kIntroSeenKey)) {
        ShowAllCages();
        return;
    }
    const char group = cageGroupOf(profile.getInt("CurrentQuest"));
    if (group == 'A') EnvCages1(cage);
    else if (group == 'B') EnvCages2(cage);
    else EnvCages3(cage);
}

void CageController::DestroyAllCageRelated() {
    // The intro-only cages stay as they are: only the introduction shows them.
    for (std::size_t slot = 1; slot <= kGroupCageSlots; ++slot)
        if (Object* cage = cageAt(slot)) cage->setActive(false);
    // Each reference is emptied along with its animal, so the next display starts from empty
    // places.
    for (Ref<Object>& animal : spawnedAnimals) {
        if (animal) animal->destroy();
        animal = {};
    }
}

void CageController::ShowAllCages() {
    spawnedAnimals.resize(kCageSlots);
    for (std::size_t slot = 1; slot <= kCageSlots; ++slot) {
        if (Object* cage = cageAt(slot)) cage->setActive(true);
        const Quat rotation = slot == kCageSlots ? Quat::euler(kLastIntroAnimalRoll, 0, 0) : Quat::identity();
        Object* animal = spawnAnimal(slot, rotation);
        spawnedAnimals[slot - 1] = animal ? animal->ref() : Ref<Object>();
    }
}

void CageController::EnvCages1(std::int32_t cage) { groupDisplay('A', cage); }
void CageController::EnvCages2(std::int32_t cage) { groupDisplay('B', cage); }
void CageController::EnvCages3(std::int32_t cage) { groupDisplay('C', cage); }

// Expects the old display to be cleared already, as CheckLevel does: it hides no cage and
// overwrites references in spawnedAnimals without destroying what they pointed to. Animals are
// filed by their number within the group here, so cage 2 of group C stands in slot 7 but its
// animal is kept at index 1, whereas ShowAllCages files them by slot.
void CageController::groupDisplay(char group, std::int32_t selected) {
    spawnedAnimals.resize(kCageSlots);
    Profile profile = profileOf(device());
    const Object* runPoint =
        runPointOf(group) < runPoints.size() ? runPoints[runPointOf(group)].get() : nullptr;

    for (std::int32_t k = 1; k <= cagesInGroup(group); ++k) {
        const std::size_t slot = cageSlot(group, k);
        // The group's colliders all go off first; only a valid selection that is not yet rescued
        // gets its own back at the end.
        setCollider(cageAt(slot), false);
        // A rescued cage is not switched on again, and its place in spawnedAnimals gets no animal.
        if (profile.getInt(rescueKey(group, k)) == 1) continue;
        if (Object* cage = cageAt(slot)) cage->setActive(true);
        Object* animal = spawnAnimal(slot, Quat::identity());
        spawnedAnimals[static_cast<std::size_t>(k - 1)] = animal ? animal->ref() : Ref<Object>();
        if (!animal) continue;
        // The animal waits with its path set: raising its speed is all its run needs.
        if (auto* agent = animal->get<platform::NavMeshAgent>()) {
            agent->agent.speed = 0;
            if (runPoint) agent->setDestination(runPoint->position());
        }
    }

    const std::size_t slot = cageSlot(group, selected);
    if (slot == 0) {
        // No new cage: the earlier selection stands. A rebuild while a cage mission runs (the unlock
        // check after the mission before it) has just replaced that cage's animal: follow it, so the
        // rescue and the feeding still have an animal to free and to feed.
        for (std::int32_t k = 1; k <= cagesInGroup(group); ++k)
            if (selectedCage && selectedCage.get() == cageAt(cageSlot(group, k)) && spawnedAnimals[static_cast<std::size_t>(k - 1)])
                activeAnimal = spawnedAnimals[static_cast<std::size_t>(k - 1)];
        return;
    }
    if (profile.getInt(rescueKey(group, selected)) == 1) {
        // A rescued cage has no animal left to free: nothing is selected, so no button comes to it.
        activeAnimal = {};
        selectedCage = {};
        return;
    }
    // If spawning failed this is an empty reference; the cage can still be opened, and
    // RescuePressedDelay then has nothing to set running.
    activeAnimal = spawnedAnimals[static_cast<std::size_t>(selected - 1)];
    selectedCage = Ref<Object>(cageAt(slot));
    setCollider(selectedCage.get(), true);
}

// Opens the cage at once and leaves the animal's run to a delayed call. The mission is told at the
// press, not when the animal starts to move, and the lasting record is left to SetRescued.
void CageController::RescuePressed() {
    if (!selectedCage) {
        device().log().warning("CageController: no cage is selected, nothing to open.");
        return;
    }
    if (auto* opening = selectedCage->get<platform::Animation>()) opening->play(opening->defaultClip);
    setCollider(selectedCage.get(), false);
    // The call goes by the name bound in describe(), so the two strings have to stay the same.
    invoke("RescuePressedDelay", kCageOpenDelay);
    if (rescueSound) rescueSound->play();
    if (worldSession) worldSession->rescueStarted = true;
    if (missionController) missionController->Type5_Escaped();
    else device().log().warning("CageController: no mission controller, the rescue is not counted.");
}

// Acts on whichever animal is active when the delay ends; a selection cleared in between ends it
// at the first test.
void CageController::RescuePressedDelay() {
    if (!activeAnimal) return;
    // The idle script is switched off first, so that it does not put an idle clip over the run.
    if (auto* idle = activeAnimal->getInChildren<RandomIdleScript>(true)) idle->setEnabled(false);
    const CagedAnimalRun run = cagedAnimalRun(activeAnimal->name());
    if (auto* clips = activeAnimal->getInChildren<platform::Animation>(true)) {
        clips->crossFade(run.clip);
        if (run.animationSpeed > 0)
            if (auto* state = clips->state(run.clip)) state->speed = run.animationSpeed;
    }
    if (auto* agent = activeAnimal->get<platform::NavMeshAgent>()) agent->agent.speed = run.navigationSpeed;
}

void CageController::SetRescued(std::int32_t cage) {
    Profile profile = profileOf(device());
    // The group comes from the mission at the moment of the call, so the rescue has to be stored
    // before CurrentQuest moves on to another group: cage 2 is AnimalResuced_A2 at mission 17 but
    // AnimalResuced_B2 at mission 18.
    const char group = cageGroupOf(profile.getInt("CurrentQuest"));
    // Only cages the group has are remembered: group B has no third cage, and so no key for one.
    if (cage < 1 || cage > cagesInGroup(group)) return;
    profile.setInt(rescueKey(group, cage), 1);
}

}  // namespace fw::game
