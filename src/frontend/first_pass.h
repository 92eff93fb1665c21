#pragma once
// Hints that only a new player needs: gone once the first pass through onboarding into the world is
// over, and the animal chooser's hint gone once the chooser has been visited.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace fw::game {

class FirstPass : public platform::Behaviour<FirstPass> {
public:
    FW_COMPONENT(FirstPass)
    static void describe(platform::Operations<FirstPass>& ops);

    void start() override;

    std::vector<platform::Ref<platform::Object>> firstPassHints;
    platform::Ref<platform::Object> chooserHint;

    void FirstPassChangePetVisited();
};

}  // namespace fw::game
