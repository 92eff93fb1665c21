/*
 * Sends the animal to its target through the navigation agent and matches clip and sound to the
 * journey. UpdateDestination sets the goal and starts the walk; update then watches the agent and
 * switches to rest on arrival. The resting_ flag links the two: walk clears it, and arrival sets
 * it.
 */
#include "world/path_finding_animal.h"

#include "platform/engine/object.h"

namespace fw::game {

namespace {
constexpr std::string_view kWalkClip = "Tarsus";
constexpr std::string_view kRestClip = "Idle03";
}  // namespace

void PathFindingAnimal::describe(platform::Operations<PathFindingAnimal>& ops) {
    ops.bind("UpdateDestination", &PathFindingAnimal::UpdateDestination);
    ops.field("agent", &PathFindingAnimal::agent);
    ops.field("animation", &PathFindingAnimal::animation);
    ops.field("sound", &PathFindingAnimal::sound);
    ops.field("target", &PathFindingAnimal::target);
}

void PathFindingAnimal::awake() {
    // References set beforehand are kept; only empty ones are looked up.
    if (!agent) agent = object().get<platform::NavMeshAgent>();
    if (!animation) animation = object().getInChildren<platform::Animation>(true);
    if (!sound) sound = object().get<platform::AudioSource>();
}

bool PathFindingAnimal::arrived() const {
    if (!agent) return false;
    const platform::NavigationAgent& a = agent->agent;
    return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance &&
           (!a.hasPath() || a.velocity().sqrLength() == 0.0f);
}

void PathFindingAnimal::update() {
    if (!agent) return;
    if (agent->agent.pathPending()) {
        walk();
        return;
    }
    // The flag lets the crossfade and the sound stop happen once per arrival. It starts false, so
    // an animal that was never sent anywhere also settles into its rest clip.
    if (!resting_ && arrived()) {
        resting_ = true;
        if (animation) animation->crossFade(kRestClip);
        if (sound) sound->stop();
    }
}

void PathFindingAnimal::UpdateDestination() {
    if (!agent || !target) return;
    agent->setDestination(target->position());
    // The path is worked out on the agent's next step, which may come before this animal's next
    // update: the walk starts now.
    if (agent->agent.pathPending()) walk();
    if (sound) sound->play();
}

void PathFindingAnimal::walk() {
    resting_ = false;
    // update calls this repeatedly while a path is pending; starting a clip that is already
    // playing would risk throwing it back to its beginning.
    if (animation && !animation->isPlaying(kWalkClip)) animation->play(kWalkClip);
}

}  // namespace fw::game
