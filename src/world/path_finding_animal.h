#pragma once
// A scene animal that walks to a target when the scene sends it there (`UpdateDestination`): it plays
// "Tarsus" while its path is being worked out, and settles into "Idle03", quiet, once it has arrived.

#include "platform/engine/component.h"
#include "platform/engine/media.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/ref.h"

namespace fw::game {

class PathFindingAnimal : public platform::Behaviour<PathFindingAnimal> {
public:
    FW_COMPONENT(PathFindingAnimal)
    static void describe(platform::Operations<PathFindingAnimal>& ops);

    platform::Ref<platform::NavMeshAgent> agent;     // on the same object when not set
    platform::Ref<platform::Animation> animation;    // the first one in the animal's tree when not set
    platform::Ref<platform::AudioSource> sound;      // on the same object when not set
    platform::Ref<platform::Object> target;

    void awake() override;
    void update() override;

    void UpdateDestination();

    // Whether the animal stands at its destination: no path being worked out, within the stopping
    // distance, and either without a path or without speed.
    bool arrived() const;

private:
    void walk();
    bool resting_ = false;
};

}  // namespace fw::game
