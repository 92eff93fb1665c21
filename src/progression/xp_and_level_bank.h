#pragma once
// The experience bank: on the main menu's controller and beside the hunting component in the world.
// It reads and writes the profile's experience per breed, gives the hunt level and its XP bounds,
// and plays the "+ 25" pop-up when experience has been added.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ui.h"
#include "progression/breed_experience.h"

namespace fw::game {

class XPandLevelBank : public platform::Behaviour<XPandLevelBank> {
public:
    FW_COMPONENT(XPandLevelBank)
    static void describe(platform::Operations<XPandLevelBank>& ops);

    void awake() override;

    // Set in the scene.
    platform::Ref<platform::PanelAnimation> popupPanel;
    platform::Ref<platform::PanelAnimation> popupPanel2;
    platform::Ref<platform::Label> amountLabel;

    // Experience of the breed stored in the profile at the moment of the call.
    std::int32_t GetPlayerXP();
    void AddPlayerXP(std::int32_t amount);
    std::int32_t CalcPlayerLevel();
    std::int32_t CalcLowerXPBound();
    std::int32_t CalcUpperXPBound();

    // The pop-up: the first panel comes in at once and leaves at 1.5 s; the second comes in at 0.2 s
    // and leaves at 1.2 s. A second pop-up rewrites the label and runs its own steps beside the first.
    void ShowXPAdded(std::int32_t amount);
    void ShowXPAdded2();
    void MoveOut();
    void MoveOut2();
    platform::Sequence AnimateIn(platform::Ref<platform::PanelAnimation> panel);
    platform::Sequence AnimateIn2(platform::Ref<platform::PanelAnimation> panel);
    platform::Sequence AnimateOut(platform::Ref<platform::PanelAnimation> panel);
    platform::Sequence AnimateOut2(platform::Ref<platform::PanelAnimation> panel);

    // The experience array as last loaded or written.
    const std::vector<std::int32_t>& xpByBreed();

private:
    BreedExperience& book();

    std::optional<BreedExperience> book_;
};

}  // namespace fw::game
