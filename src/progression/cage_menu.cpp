/*
 * Runs the menu's animal stage, where each newly chosen breed appears, caged while it is locked,
 * and a line-up of the breeds the player has unlocked. ChangeCage picks a new targetZ and spawns
 * the model there at once, while fixedUpdate glides displayAnchor after it. start() sets targetZ
 * to the anchor's own place, so the stage rests until the first change. OpenCage works on the last
 * cage ChangeCage put up.
 */
#include "progression/cage_menu.h"

#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/scene.h"
#include "profile/device_profile.h"

namespace fw::game {

namespace {

using platform::Object;
using platform::Quat;
using platform::Vec3;

// Every eighth change clears the stage and brings it forward again.
constexpr std::int32_t kChangesPerStage = 8;
constexpr float kStepBack = 2.0f;
constexpr float kStageForward = 10.0f;
constexpr float kGlideRate = 4.0f;
constexpr float kCageDrop = 0.2f;
constexpr float kCageYaw = -45.0f;
constexpr Vec3 kLargeCageScale{25, 25, 30};
constexpr std::string_view kMenuCageName = "bla";
constexpr std::string_view kLineUpName = "unlockedAnimal";

std::string breedName(std::int32_t breed) { return "breed" + std::to_string(breed); }

float lineUpYaw(const std::string& name) {
    if (name == "breed1") return -50;
    if (name == "breed10" || name == "breed11") return -225;
    if (name == "breed30") return -150;
    return -75;
}

bool unlocked(Profile& profile, std::int32_t breed) {
    return profile.getInt("Breed" + std::to_string(breed) + "Unlock") == 1;
}

}  // namespace

// The offsets are relative to the anchor. The usual dy of -0.2 matches kCageDrop, so the model
// stands at its cage's height; breeds 18 and 19 with 0.1 sit 0.3 above it.
MenuBreedPlacement menuBreedPlacement(std::int32_t breed) {
    switch (breed) {
    case 3: case 9: case 12: case 21: case 22: case 23: case 24: return {1, -0.2f, -45, true};
    case 10: case 11: return {1, -0.2f, -225, true};
    case 14: return {1.1f, -0.2f, -45, false};
    case 15: return {1.1f, -0.2f, -45, true};
    case 16: case 17: return {1.2f, -0.2f, -45, true};
    case 18: return {1, 0.1f, -45, false};
    case 19: return {1, 0.1f, -45, true};
    case 20: return {1.5f, -0.2f, -45, true};
    default: return {1, -0.2f, -45, false};
    }
}

// The chosen breed leads whether or not it is unlocked, and the unlocked ones follow by number.
// With 5 chosen and 1, 5 and 7 unlocked the list starts breed5, breed1, breed5, breed7; the second
// breed5 is then emptied, which leaves a gap instead of closing up the row.
std::vector<std::string> lineUpNames(std::int32_t chosen, const std::vector<bool>& isUnlocked) {
    std::vector<std::string> names;
    names.push_back(breedName(chosen));
    for (std::int32_t n = 1; n <= kMenuBreeds && names.size() < static_cast<std::size_t>(kMenuBreeds); ++n)
        if (static_cast<std::size_t>(n) <= isUnlocked.size() && isUnlocked[static_cast<std::size_t>(n - 1)])
            names.push_back(breedName(n));
    // Pads with empty names, so the loops up to place 31 can index the list however few breeds are
    // unlocked.
    names.resize(static_cast<std::size_t>(kMenuBreeds));
    // The chosen breed is already first: its place among the others stays empty.
    for (std::size_t place = 2; place <= 31; ++place)
        if (names[place - 1] == names[0]) names[place - 1].clear();
    return names;
}

void CageMenu::describe(platform::Operations<CageMenu>& ops) {
    ops.field("cageTemplate", &CageMenu::cageTemplate);
    ops.field("currentCage", &CageMenu::currentCage);
    ops.field("displayAnchor", &CageMenu::displayAnchor);
    ops.field("targetZ", &CageMenu::targetZ);
    ops.field("breedModels", &CageMenu::breedModels);
    ops.field("linePoints", &CageMenu::linePoints);
    ops.field("changeCount", &CageMenu::changeCount);
    ops.bind("ChangeCage", &CageMenu::ChangeCage);
    ops.bind("PrepareUnlockedAnimals", &CageMenu::PrepareUnlockedAnimals);
    ops.bind("DestroyMenuAnimals", &CageMenu::DestroyMenuAnimals);
    ops.bind("OpenCage", &CageMenu::OpenCage);
}

void CageMenu::start() {
    changeCount = 0;
    if (displayAnchor) targetZ = displayAnchor->position().z;
}

void CageMenu::fixedUpdate() {
    if (!displayAnchor) return;
    Vec3 at = displayAnchor->position();
    // Covers a share of the remaining distance each step, so the glide slows as it nears targetZ;
    // a step of 0.02 seconds would cover 0.02 * 4 = 8 percent.
    at.z = platform::lerp(at.z, targetZ, device().fixedDeltaTime() * kGlideRate);
    displayAnchor->setPosition(at);
}

Object* CageMenu::model(std::int32_t breed) const {
    if (breed < 1 || static_cast<std::size_t>(breed) > breedModels.size()) return nullptr;
    return breedModels[static_cast<std::size_t>(breed - 1)].get();
}

void CageMenu::ChangeCage(std::int32_t breed) {
    if (!displayAnchor) return;
    const Vec3 anchor = displayAnchor->position();
    if (++changeCount >= kChangesPerStage) {
        DestroyMenuAnimals();
        targetZ = anchor.z + kStageForward;
        changeCount = 0;
    } else {
        // Counted from where the anchor is now, not from the old target: if it has only reached
        // -1.5 on its way to -2, the next target is -3.5.
        targetZ = anchor.z - kStepBack;
    }
    // A number out of range has still moved the stage and been counted by now; only the spawning
    // is skipped.
    if (breed < 1 || breed > kMenuBreeds) return;
    platform::Scene* scene = object().scene();
    if (!scene) return;

    const MenuBreedPlacement place = menuBreedPlacement(breed);
    Profile profile = profileOf(device());
    if (!unlocked(profile, breed) && cageTemplate) {
        Object& cage = scene->instantiate(*cageTemplate, {anchor.x + place.dx, anchor.y - kCageDrop, targetZ},
                                          Quat::euler(0, kCageYaw, 0));
        cage.setName(std::string(kMenuCageName));
        if (place.largeCage) cage.setLocalScale(kLargeCageScale);
        currentCage = cage.ref();
    }
    if (Object* m = model(breed))
        scene->instantiate(*m, {anchor.x + place.dx, anchor.y + place.dy, targetZ}, Quat::euler(0, place.yaw, 0));
    else device().log().warning("CageMenu: no menu model for breed " + std::to_string(breed));
}

void CageMenu::PrepareUnlockedAnimals() {
    platform::Scene* scene = object().scene();
    if (!scene || !linePoints) return;
    Profile profile = profileOf(device());
    std::vector<bool> isUnlocked;
    for (std::int32_t n = 1; n <= kMenuBreeds; ++n) isUnlocked.push_back(unlocked(profile, n));
    const std::vector<std::string> names = lineUpNames(profile.getInt("HorseBreed"), isUnlocked);
    for (std::size_t place = 1; place <= 31; ++place) {
        const std::string& name = names[place - 1];
        if (name.empty()) continue;
        Object* point = linePoints->child(place - 1);
        // Skipping empty names above matters here, since substr(5) takes off "breed" and throws on
        // a shorter string. "breed12" leaves 12, which model() finds at index 11.
        Object* m = model(std::stoi(name.substr(5)));
        if (!point || !m) continue;
        Object& animal = scene->instantiate(*m, point->position(), Quat::euler(0, lineUpYaw(name), 0));
        animal.setName(std::string(kLineUpName));
    }
}

void CageMenu::DestroyMenuAnimals() {
    // The search goes by tag, not by the names given at spawning, so an object without
    // kMenuAnimalTag stays.
    if (platform::Scene* scene = object().scene())
        for (Object* o : scene->findAllWithTag(kMenuAnimalTag)) o->destroy();
}

void CageMenu::OpenCage() {
    if (!currentCage) return;
    if (auto* opening = currentCage->getInChildren<platform::Animation>(true)) opening->play(opening->defaultClip);
}

}  // namespace fw::game
