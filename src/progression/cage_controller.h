#pragma once
// The rescue cages of the world: the cages of the story's current stage, each with a caged animal in
// it. A cage mission selects one cage; the rescue button beside it opens the cage, the animal runs off
// to its group's gathering point and the rescue is kept in the profile. Until the player has seen the
// island's introduction, every cage stands shown at once.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "missions/progression_link.h"
#include "world/cage_link.h"

namespace fw::game {

class QuestController;
class GameManager;

// Slots 1 to 8 are the story's cages in groups A (1-3), B (4-5) and C (6-8); slots 9 to 13 only
// stand in the introduction.
inline constexpr std::size_t kCageSlots = 13;
inline constexpr std::size_t kGroupCageSlots = 8;
inline constexpr float kCageOpenDelay = 1.5f;

// The group letter of mission number `mission`: 'A' up to 17, 'B' 18 to 37, 'C' beyond.
char cageGroupOf(std::int32_t mission);
// How many cages group `group` has (0 for a letter that is no group).
std::int32_t cagesInGroup(char group);
// The slot (1 to 8) of cage `cage` of group `group`, or 0 when there is no such cage.
std::size_t cageSlot(char group, std::int32_t cage);
// The profile key that remembers the rescue of cage `cage` of group `group`; spelled "Resuced":
// stored profiles use that spelling.
std::string rescueKey(char group, std::int32_t cage);

// How an escaping animal runs, by its object name.
struct CagedAnimalRun {
    std::string_view clip;
    float navigationSpeed;
    float animationSpeed;  // 0: the clip keeps its speed
};
CagedAnimalRun cagedAnimalRun(std::string_view objectName);

class CageController : public platform::Behaviour<CageController>, public CageLink, public MissionCages {
public:
    FW_COMPONENT(CageController)
    static void describe(platform::Operations<CageController>& ops);

    // --- scene references, by slot (index 0 is slot 1) -----------------------------------------------
    std::vector<platform::Ref<platform::Object>> cages;            // each with a box collider and its opening
    std::vector<platform::Ref<platform::Object>> animalTemplates;  // the animal standing in each cage
    std::vector<platform::Ref<platform::Object>> runPoints;        // groups A, B, C
    std::vector<platform::Ref<platform::Object>> spawnedAnimals;   // 13 places, filled by the displays
    platform::Ref<platform::Object> activeAnimal;
    // Published as "activeCage"; the member has another name only because the guidance's question
    // of the same name (activeCage()) answers with it.
    platform::Ref<platform::Object> selectedCage;
    platform::Ref<platform::AudioSource> rescueSound;
    platform::Ref<QuestController> missionController;
    platform::Ref<GameManager> worldSession;

    void awake() override;

    platform::Object* activeCage() const override { return selectedCage.get(); }
    void checkLevel(std::int32_t cage) override { CheckLevel(cage); }
    void setRescued(std::int32_t cage) override { SetRescued(cage); }
    platform::Object* cagedAnimal() const override { return activeAnimal.get(); }

    // --- operations -----------------------------------------------------------------------------------
    void CheckLevel(std::int32_t cage);
    void RescuePressed();
    void RescuePressedDelay();
    void SetRescued(std::int32_t cage);
    void DestroyAllCageRelated();
    void ShowAllCages();
    void EnvCages1(std::int32_t cage);
    void EnvCages2(std::int32_t cage);
    void EnvCages3(std::int32_t cage);

private:
    void groupDisplay(char group, std::int32_t cage);
    platform::Object* spawnAnimal(std::size_t slot, platform::Quat rotation);
    platform::Object* cageAt(std::size_t slot) const;
};

}  // namespace fw::game
