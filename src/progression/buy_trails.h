#pragma once
// The trail chooser of the menu: one of five trail effects behind the animal, or none, at no cost.
// The world shows the stored choice on every copy of the avatar.

#include <cstdint>

#include "platform/engine/component.h"

namespace fw::game {

inline constexpr std::int32_t kTrailChoices = 5;

class BuyTrails : public platform::Behaviour<BuyTrails> {
public:
    FW_COMPONENT(BuyTrails)
    static void describe(platform::Operations<BuyTrails>& ops);

    // Trail0Select .. Trail5Select: 0 is no trail.
    template <std::int32_t N>
    void TrailSelect() {
        choose(N);
    }

private:
    void choose(std::int32_t trail);
};

}  // namespace fw::game
