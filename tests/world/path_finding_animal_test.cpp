/*
 * Sends one animal to a target 12 units away and follows it until it rests. The walk begins only
 * at UpdateDestination(); from then on sound, clip and arrived() have to change together.
 */
#include "world/path_finding_animal.h"

#include <gtest/gtest.h>

#include "support/device_frames.h"

namespace fw::game {
namespace {

using platform::Object;
using platform::Scene;
using platform::testing::frames;

TEST(PathFindingAnimal, WalksToItsTargetWhenSentAndRestsQuietlyThere) {
    PathFindingAnimal* animal = nullptr;
    Object* target = nullptr;
    auto d = platform::testing::deviceWithScene([&](Scene& scene) {
        target = &scene.create("target");
        target->setPosition({12, 0, 0});
        Object& o = scene.create("Tarsus");
        // The agent halts up to 1 unit short of the target, which is why the final distance may be
        // 1.01 and not 0.
        o.add<platform::NavMeshAgent>().agent.stoppingDistance = 1;
        auto& clips = o.add<platform::Animation>();
        clips.addClip("Tarsus", 0.8f);
        clips.addClip("Idle03", 2.0f);
        // Keeps the clips silent until the animal itself starts one.
        clips.playAutomatically = false;
        auto& patter = o.add<platform::AudioSource>();
        patter.clip = platform::makeClip("patter", 0.8f);
        patter.loop = true;
        animal = &o.add<PathFindingAnimal>();
        animal->target = target->ref();
    });
    frames(*d);
    EXPECT_TRUE(animal->arrived());  // nowhere to go yet

    animal->UpdateDestination();
    EXPECT_TRUE(animal->sound->isPlaying());
    EXPECT_FALSE(animal->arrived());  // the path is being worked out
    EXPECT_TRUE(animal->animation->isPlaying("Tarsus"));

    frames(*d, 50);
    EXPECT_FALSE(animal->arrived());
    EXPECT_TRUE(animal->sound->isPlaying());
    // Far more frames than the walk needs, so the test does not depend on the exact moment of
    // arrival.
    frames(*d, 400);
    EXPECT_TRUE(animal->arrived());
    EXPECT_LE(platform::horizontalDistance(animal->object().position(), target->position()), 1.01f);
    EXPECT_FALSE(animal->sound->isPlaying());
    EXPECT_EQ(animal->animation->currentClip(), "Idle03");
}

}  // namespace
}  // namespace fw::game
