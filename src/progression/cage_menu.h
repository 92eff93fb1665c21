#pragma once
// The menu's cage display: the breed being chosen stands on a stage that glides back with every
// change, closed in a cage while it is locked; the main view lines up every unlocked animal.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace fw::game {

inline constexpr std::int32_t kMenuBreeds = 32;
// Menu models and menu cages carry this tag; clearing the stage destroys everything that does.
inline constexpr std::string_view kMenuAnimalTag = "MenuHorse";

// Where the chooser puts breed n's model beside the anchor, how it turns, and how big its cage is.
struct MenuBreedPlacement {
    float dx;
    float dy;
    float yaw;
    bool largeCage;
};
MenuBreedPlacement menuBreedPlacement(std::int32_t breed);

// The line-up's names for a chosen breed and the unlocked breeds (unlocked[n - 1] for breed n): the
// chosen breed first, then every unlocked breed in order, repeats of the chosen one emptied. Always
// 32 places; the last one is never shown.
std::vector<std::string> lineUpNames(std::int32_t chosen, const std::vector<bool>& unlocked);

class CageMenu : public platform::Behaviour<CageMenu> {
public:
    FW_COMPONENT(CageMenu)
    static void describe(platform::Operations<CageMenu>& ops);

    platform::Ref<platform::Object> cageTemplate;
    platform::Ref<platform::Object> currentCage;
    platform::Ref<platform::Object> displayAnchor;
    float targetZ = 0;
    std::vector<platform::Ref<platform::Object>> breedModels;  // breed n at index n - 1
    platform::Ref<platform::Object> linePoints;
    std::int32_t changeCount = 0;

    void start() override;
    void fixedUpdate() override;

    void ChangeCage(std::int32_t breed);
    void PrepareUnlockedAnimals();
    void DestroyMenuAnimals();
    void OpenCage();

private:
    platform::Object* model(std::int32_t breed) const;
};

}  // namespace fw::game
