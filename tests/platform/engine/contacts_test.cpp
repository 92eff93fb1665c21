/*
 * Checks trigger callbacks and falling bodies by moving objects between frames and reading what
 * was recorded. makeWorld builds a walker with a body and a trigger zone, each with a Contacts
 * component that notes its callbacks in order. The tests then move, disable or destroy one side
 * and compare the whole list, so a missing, repeated or misplaced callback fails.
 */
#include <gtest/gtest.h>

#include "support/device_frames.h"
#include "platform/engine/physics_system.h"

namespace fw::platform {
namespace {

using testing::deviceWithScene;
using testing::frames;

// Notes trigger callbacks as "<hook>:<other object>".
struct Contacts : Behaviour<Contacts> {
    FW_COMPONENT(Contacts)
    std::vector<std::string> seen;
    // Makes the object destroy itself while the callback is still running.
    bool destroySelfOnEnter = false;
    void onTriggerEnter(Collider& other) override {
        seen.push_back("enter:" + other.object().name());
        if (destroySelfOnEnter) object().destroy();
    }
    void onTriggerStay(Collider& other) override { seen.push_back("stay:" + other.object().name()); }
    void onTriggerExit(Collider& other) override { seen.push_back("exit:" + other.object().name()); }
};

struct World {
    // Owns the scene, and walker and zone point into it. Once an object is destroyed its plain
    // pointer must not be used, nor the accessor built on it.
    std::unique_ptr<Device> device;
    Object* walker = nullptr;
    Object* zone = nullptr;
    Contacts& zoneContacts() { return *zone->get<Contacts>(); }
    Contacts& walkerContacts() { return *walker->get<Contacts>(); }
};

// A walking body with a solid box, and a trigger zone at x = 10.
World makeWorld() {
    World w;
    w.device = deviceWithScene([&](Scene& s) {
        w.walker = &s.create("Walker");
        auto& body = w.walker->add<RigidBody>();
        // Without gravity and terrain the walker stays exactly where setPosition puts it.
        body.useGravity = false;
        body.useTerrain = false;
        w.walker->add<BoxCollider>();
        w.walker->add<Contacts>();
        w.zone = &s.create("Zone");
        w.zone->setPosition({10, 0, 0});
        w.zone->add<BoxCollider>().isTrigger = true;
        w.zone->add<Contacts>();
    });
    return w;
}

TEST(Contacts, EnterStayExitAsABodyWalksThroughATrigger) {
    World w = makeWorld();
    frames(*w.device);
    EXPECT_TRUE(w.zoneContacts().seen.empty());
    // The first frame at x = 10 gives enter and the second stay. After the move to 30, the third
    // gives only exit.
    w.walker->setPosition({10, 0, 0});
    frames(*w.device);
    frames(*w.device);
    w.walker->setPosition({30, 0, 0});
    frames(*w.device);
    EXPECT_EQ(w.zoneContacts().seen, (std::vector<std::string>{"enter:Walker", "stay:Walker", "exit:Walker"}));
    EXPECT_EQ(w.walkerContacts().seen, (std::vector<std::string>{"enter:Zone", "stay:Zone", "exit:Zone"}));
}

TEST(Contacts, DisabledOrDeactivatedColliderReportsExitAfterTheNextStep) {
    for (bool deactivate : {false, true}) {
        World w = makeWorld();
        w.walker->setPosition({10, 0, 0});
        frames(*w.device);
        // Done between frames, so the next step already finds the collider gone and reports exit
        // without another stay. The three further frames show that exit is not repeated.
        if (deactivate) w.zone->setActive(false);
        else w.zone->get<BoxCollider>()->setEnabled(false);
        frames(*w.device);
        auto expected = std::vector<std::string>{"enter:Zone", "exit:Zone"};
        EXPECT_EQ(w.walkerContacts().seen, expected) << (deactivate ? "deactivated" : "disabled");
        frames(*w.device, 3);
        EXPECT_EQ(w.walkerContacts().seen, expected);
    }
}

TEST(Contacts, DestroyedColliderReportsExitToTheOtherSide) {
    World w = makeWorld();
    w.walker->setPosition({10, 0, 0});
    frames(*w.device);
    w.zone->destroy();
    frames(*w.device);
    // Here a stay precedes the exit, unlike with a disabled collider: the destroyed zone still
    // takes part in the next step.
    EXPECT_EQ(w.walkerContacts().seen, (std::vector<std::string>{"enter:Zone", "stay:Zone", "exit:Zone"}));
    frames(*w.device, 2);
    EXPECT_EQ(w.walkerContacts().seen.size(), 3u);
}

TEST(Contacts, DestroyingItselfInsideItsOwnTriggerCallbackIsSafe) {
    World w = makeWorld();
    w.zoneContacts().destroySelfOnEnter = true;
    // Taken while the zone exists, since this reference turns false once the object is gone and
    // w.zone would not.
    Ref<Object> zone(w.zone);
    w.walker->setPosition({10, 0, 0});
    frames(*w.device);
    EXPECT_FALSE(zone);
    EXPECT_EQ(w.walkerContacts().seen, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
    frames(*w.device, 2);
    EXPECT_EQ(w.walkerContacts().seen.size(), 2u);
}

TEST(Contacts, TwoStaticTriggersNeverTouchWithoutABody) {
    World w = makeWorld();
    Object& other = w.device->activeScene()->create("Other");
    other.setPosition({10, 0, 0});
    // Both triggers sit at x = 10 and overlap fully, but neither has a RigidBody; the walker,
    // which has one, remains at the origin.
    other.add<BoxCollider>().isTrigger = true;
    frames(*w.device, 2);
    EXPECT_TRUE(w.zoneContacts().seen.empty());
}

TEST(Physics, BodiesFallOntoTheTerrainAndStopThere) {
    Object* rock = nullptr;
    auto d = deviceWithScene([&](Scene& s) {
        auto& t = s.create("Terrain").add<TerrainComponent>();
        // 11 points at a spacing of 10 span 100 units, from -50 to 50, so the rock at the origin
        // is well inside. It starts at 5 and has to come to rest at the ground height of 2.
        t.terrain = std::make_shared<Terrain>(Terrain::flat(11, 11, 10, {-50, 0, -50}, 2).value());
        rock = &s.create("Rock");
        rock->setPosition({0, 5, 0});
        rock->add<RigidBody>();
    });
    frames(*d, 100);
    EXPECT_NEAR(rock->position().y, 2.0f, 0.05f);
    EXPECT_NEAR(rock->get<RigidBody>()->velocity().y, 0.0f, 0.5f);
}

}  // namespace
}  // namespace fw::platform
