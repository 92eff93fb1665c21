// What an editor would store for the rescue cages of "Main1": which animal stands in which cage, the
// animals' templates, and the cage controller's references to the cages and run points.

#include "scenes/cage_setup.h"

#include <array>
#include <memory>
#include <string>

#include "missions/objective_scripts.h"
#include "missions/quest_controller.h"
#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/templates.h"
#include "progression/cage_controller.h"
#include "world/game_manager.h"
#include "world/random_clip_players.h"

namespace fw::scenes {

using namespace platform;

namespace {

struct CagedAnimal {
    std::string_view templateName;
    std::string_view texture;
};

// By slot: the story's animals in groups A (1-3), B (4-5) and C (6-8), as the missions name them,
// then the five that only stand in the introduction.
constexpr std::array<CagedAnimal, game::kCageSlots> kCagedAnimals{{
    {"CageObjectParasaur", "parasaurolophus"},
    {"CageObjectDilo", "dilophosaurus"},
    {"CageObjectTricer", "triceratops"},
    {"CageObjectIgua", "iguanodon"},
    {"CageObjectIgua2", "iguanodon"},
    {"CageObjectTricer2", "triceratops"},
    {"CageObjectAnky", "ankylosaurus"},
    {"CageObjectAllosaur", "allosaurus"},
    {"CageObjectRaptor", "velociraptor"},
    {"CageObjectStego", "stegosaurus"},
    {"CageObjectTrex", "tyrannosaurus"},
    {"CageObjectSpino", "spinosaurus"},
    {"CageObjectPtero", "pteranodon"},
}};

constexpr float kRunClipSeconds = 0.7f;
constexpr float kEatClipSeconds = 2.0f;
constexpr float kArrivalDistance = 1.5f;
const game::IdleClip kIdleClips[] = {{"idle", 3.0f}, {"idle2", 2.5f}, {"look", 2.0f}};

// Slots count from 1 and the table from 0; the caller must pass 1 to 13, as nothing here checks
// it. A name already in the library is left as it stands, so setting up the scene again on the
// same device does not register a second template.
void registerCagedAnimal(TemplateLibrary& templates, std::size_t slot) {
    const CagedAnimal& a = kCagedAnimals[slot - 1];
    if (templates.contains(a.templateName)) return;
    Object& animal = templates.create(std::string(a.templateName));
    animal.add<Renderer>().texture = std::string(a.texture);
    animal.add<NavMeshAgent>().agent.stoppingDistance = kArrivalDistance;
    auto& clips = animal.add<Animation>();
    // The run clip is looked up under the template's name with "(Clone)" appended, for example
    // "CageObjectDilo(Clone)", not under the bare template name.
    clips.addClip(std::string(game::cagedAnimalRun(std::string(a.templateName) + "(Clone)").clip), kRunClipSeconds);
    auto& idle = animal.add<game::RandomIdleScript>();
    idle.clips.assign(std::begin(kIdleClips), std::end(kIdleClips));
    idle.eatClip = {"eat", kEatClipSeconds};
    animal.add<game::CagedAnimalCollision>();
}

// Walks the components in the scene's order and returns the first whose dynamic type is T or
// derives from it, or null.
template <typename T>
T* anyComponent(const Scene& scene) {
    for (Component* c : scene.components())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

}  // namespace

// Slot 1 gives "CageObjectParasaur" and slot 13 "CageObjectPtero". Slot 0 or anything above 13
// gives an empty view instead of reading outside the table.
std::string_view cagedAnimalTemplate(std::size_t slot) {
    return slot >= 1 && slot <= kCagedAnimals.size() ? kCagedAnimals[slot - 1].templateName : std::string_view{};
}

void addCages(Scene& main1) {
    Object* holder = main1.findIncludingInactive("CageController");
    if (!holder) {
        main1.device().log().error("No object named CageController: the cages are not set up.");
        return;
    }
    TemplateLibrary& templates = main1.device().templates();
    // The templates have to be registered before the next loop, which finds them by name.
    for (std::size_t slot = 1; slot <= game::kCageSlots; ++slot) registerCagedAnimal(templates, slot);

    auto controller = std::make_unique<game::CageController>();
    game::CageController& c = *controller;
    for (std::size_t slot = 1; slot <= game::kCageSlots; ++slot) {
        // Both lists grow by one entry per slot, so index slot - 1 means the same cage in each. A
        // cage the scene lacks still takes up its entry and keeps the later ones aligned.
        c.cages.emplace_back(main1.findIncludingInactive("Cage" + std::to_string(slot)));
        c.animalTemplates.emplace_back(templates.find(kCagedAnimals[slot - 1].templateName));
    }
    for (std::string_view point : {"RunPointA", "RunPointB", "RunPointC"})
        c.runPoints.emplace_back(main1.findIncludingInactive(point));
    Object& sound = main1.create("rescueSound", holder);
    auto& source = sound.add<AudioSource>();
    source.clip = makeClip("cage creak", 1.5f);
    c.rescueSound = Ref<AudioSource>(&source);
    // Both searches see only components already in the scene, so the quest controller and the game
    // manager must have been added before this call.
    c.missionController = Ref<game::QuestController>(anyComponent<game::QuestController>(main1));
    c.worldSession = Ref<game::GameManager>(anyComponent<game::GameManager>(main1));
    // Attached last, so that whatever attaching sets off finds every field filled in.
    holder->attach(std::move(controller));
}

}  // namespace fw::scenes
