#pragma once
// A trigger area of the world whose objects (and its own children) are switched on only while
// players are inside it.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"
#include "platform/engine/signal.h"

namespace fw::game {

class EnemyArea : public platform::Behaviour<EnemyArea> {
public:
    FW_COMPONENT(EnemyArea)
    static void describe(platform::Operations<EnemyArea>& ops);

    std::vector<platform::Ref<platform::Object>> affected;  // set in the scene
    std::vector<platform::Ref<platform::Object>> inside;    // players now inside

    void start() override;
    void onDestroy() override;
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

    // Drops players whose avatars are gone; switches off when none is left.
    void DropDepartedPlayers();

private:
    // Walks the affected objects, then the area's children, one object per frame.
    platform::Sequence Switch(bool on);
    void switchTo(bool on);

    platform::ConnectionList connections_;
};

}  // namespace fw::game
