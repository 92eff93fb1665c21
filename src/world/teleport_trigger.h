#pragma once
// A trigger volume of the island that sends something elsewhere: whenever any collider enters it,
// the configured object is moved to the configured target's position.

#include "platform/engine/component.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/ref.h"

namespace fw::game {

class TeleportTrigger : public platform::Behaviour<TeleportTrigger> {
public:
    FW_COMPONENT(TeleportTrigger)
    static void describe(platform::Operations<TeleportTrigger>& ops);

    platform::Ref<platform::Object> objectToMove;
    platform::Ref<platform::Object> target;

    void onTriggerEnter(platform::Collider& other) override;
};

}  // namespace fw::game
