#include <gtest/gtest.h>

#include "support/device_frames.h"
#include "platform/engine/physics_system.h"

namespace fw::platform {
namespace {

using testing::deviceWithScene;
using testing::frames;

std::vector<std::string> names(const std::vector<Object*>& objects) {
    std::vector<std::string> out;
    for (auto* o : objects) out.push_back(o->name());
    return out;
}

// Tags change at any time; the look-ups still answer in creation order, skip the inactive and
// forget the destroyed, and clones carry their tag.
TEST(SceneIndex, TagLookUpsFollowCreationOrderThroughRetagsCopiesAndDestruction) {
    auto d = deviceWithScene([](Scene& s) {
        s.create("A");
        s.create("B").setTag("Egg");
        s.create("C").setTag("Egg");
        s.create("D").setTag("Nest");
    });
    Scene& s = *d->activeScene();
    s.find("A")->setTag("Egg");  // tagged last, created first
    EXPECT_EQ(names(s.findAllWithTag("Egg")), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(s.findWithTag("Egg")->name(), "A");

    s.find("A")->setActive(false);
    EXPECT_EQ(s.findWithTag("Egg")->name(), "B");
    s.find("B")->setTag("Nest");
    EXPECT_EQ(names(s.findAllWithTag("Egg")), (std::vector<std::string>{"C"}));
    EXPECT_EQ(names(s.findAllWithTag("Nest")), (std::vector<std::string>{"B", "D"}));

    Object& copy = s.instantiate(*s.find("C"));
    EXPECT_EQ(names(s.findAllWithTag("Egg")), (std::vector<std::string>{"C", copy.name()}));
    s.find("C")->destroy();
    frames(*d);
    EXPECT_EQ(names(s.findAllWithTag("Egg")), (std::vector<std::string>{copy.name()}));
    EXPECT_EQ(s.findWithTag("Missing"), nullptr);
    // The untagged are found too, by a walk.
    EXPECT_EQ(s.findWithTag("Untagged"), nullptr);  // A is inactive; the others are tagged
    s.find("D")->setTag("Untagged");
    EXPECT_EQ(s.findWithTag("Untagged")->name(), "D");
}

// A hook an intermediate base class overrides still runs for its subclasses, and a class that
// overrides only update never gets fixedUpdate or lateUpdate walked.
struct Ticking : Component {
    std::vector<std::string>* out = nullptr;
    void update() override { out->push_back(std::string(className()) + ".update"); }
};
struct Clock : Behaviour<Clock, Ticking> {
    FW_COMPONENT(Clock)
};
struct Sundial : Behaviour<Sundial, Ticking> {
    FW_COMPONENT(Sundial)
    void lateUpdate() override { out->push_back("Sundial.lateUpdate"); }
};

TEST(SceneIndex, EachPhaseRunsTheComponentsThatHaveItsHookInCreationOrder) {
    std::vector<std::string> log;
    auto d = deviceWithScene([&](Scene& s) {
        s.create("A").add<Sundial>().out = &log;
        s.create("B").add<Clock>().out = &log;
    });
    EXPECT_EQ(Clock().hooks(), unsigned{kHookUpdate});
    EXPECT_EQ(Sundial().hooks(), unsigned{kHookUpdate | kHookLateUpdate});
    frames(*d);
    EXPECT_EQ(log, (std::vector<std::string>{"Sundial.update", "Clock.update", "Sundial.lateUpdate"}));
}

// Scenery never moves and is never looked at, but a collider whose object (or an ancestor) is moved
// by any of the transform's setters is where it was put at the next step.
TEST(SceneIndex, StaticCollidersFollowEveryWayOfMovingThem) {
    auto d = deviceWithScene([](Scene& s) {
        Object& rock = s.create("Rock");
        s.create("Pebble", &rock).add<SphereCollider>();
        s.create("Stump").add<BoxCollider>();
        s.create("Far").setPosition({100, 0, 100});
    });
    Scene& s = *d->activeScene();
    auto at = [&](Vec3 p) {
        std::vector<std::string> out;
        for (auto* c : d->physics().overlapSphere(p, 0.1f)) out.push_back(c->object().name());
        return out;
    };
    frames(*d);
    EXPECT_EQ(at({0, 0, 0}), (std::vector<std::string>{"Pebble", "Stump"}));

    using Move = std::function<void(Scene&)>;
    const std::vector<std::pair<const char*, Move>> moves = {
        {"parent setPosition", [](Scene& sc) { sc.find("Rock")->setPosition({10, 0, 0}); }},
        {"parent setLocalPosition", [](Scene& sc) { sc.find("Rock")->setLocalPosition({20, 0, 0}); }},
        {"parent setRotation", [](Scene& sc) {
             sc.find("Pebble")->setLocalPosition({0, 0, 5});
             sc.find("Rock")->setRotation(Quat::euler({0, 90, 0}));
         }},
        {"reparent without keeping the pose", [](Scene& sc) {
             sc.find("Pebble")->setLocalPosition({0, 0, 0});
             sc.find("Pebble")->setParent(sc.find("Far"), false);
         }},
    };
    const std::vector<Vec3> pebbleAt = {{10, 0, 0}, {20, 0, 0}, {25, 0, 0}, {100, 0, 100}};
    for (std::size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE(moves[i].first);
        moves[i].second(s);
        frames(*d);
        EXPECT_EQ(at(pebbleAt[i]), (std::vector<std::string>{"Pebble"}));
        EXPECT_EQ(at({0, 0, 0}), (std::vector<std::string>{"Stump"}));
    }
    s.find("Stump")->setLocalScale({0.01f, 0.01f, 0.01f});
    s.find("Stump")->setLocalPosition({0, 0, 0.3f});
    frames(*d);
    EXPECT_TRUE(at({0, 0, 0}).empty());

    // Colliders added to an object that has been there all along move with it, and with its parent.
    Object& far = *s.find("Far");
    far.add<SphereCollider>();
    far.add<BoxCollider>();
    frames(*d);
    s.find("Rock")->setPosition({0, 0, 0});
    far.setParent(s.find("Rock"), true);
    frames(*d);
    s.find("Rock")->setPosition({50, 0, 50});
    frames(*d);
    EXPECT_EQ(at({150, 0, 150}), (std::vector<std::string>{"Pebble", "Far", "Far"}));
}

}  // namespace
}  // namespace fw::platform
