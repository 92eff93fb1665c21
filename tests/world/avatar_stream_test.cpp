/*
 * Checks how an avatar's state travels from its owner to the copies on other devices. The small
 * tests write a record on the owner's side or feed one to a copy, which stores it first and
 * applies it when a frame runs, so the world is advanced before the copy's components are checked.
 * The TwoPlayers tests send the same state the whole way, from one device through a local room
 * server to a second one.
 */
#include "world/avatar_stream.h"

#include <gtest/gtest.h>

#include "net/network_names.h"
#include "platform/room/local_room_server.h"
#include "world/avatar_test_support.h"

namespace fw::game {
namespace {

using platform::Object;
using platform::Vec3;
using platform::Quat;
using testing::AvatarWorld;

// An online world with another player's copy of an avatar, fed records by hand.
struct CopyWorld {
    // The world is online and spawns no avatar of its own. The copy's view is assigned to the
    // other player before the first frame runs, and the copy is stored as the world's avatar so
    // that the helpers reach it.
    CopyWorld() : w("TrexPrefab", false, "Model", false, false) {
        copy = w.device->instantiate("TrexPrefab", {}, Quat::identity());
        copy->get<platform::NetworkView>()->assign(2001, 2, false);
        w.avatar = copy;
        w.frames(1);
    }
    AvatarStream& stream() { return *copy->get<AvatarStream>(); }
    AvatarWorld w;
    Object* copy = nullptr;
};

// The values differ from those a fresh copy holds (health 12 of 12, mode 1), so a check that finds
// 7, 14 or the record's mode proves that the record was applied.
AvatarState record(Vec3 position, std::int32_t mode = 3, bool still = false) {
    AvatarState s;
    s.position = position;
    s.mode = mode;
    s.isStill = still;
    s.rotation = Quat::euler(0, 90, 0);
    s.health = 7;
    s.huntMode = 1;
    s.maxHealth = 14;
    return s;
}

TEST(AvatarStream, OwnersRecordCarriesItsState) {
    AvatarWorld w;
    w.avatar->setPosition({3, 0, 4});
    w.modes().mode = 16;
    w.modes().huntMode = 1;
    w.health().health = 9;
    w.health().maxHealth = 20;
    // No frame runs between setting the values and writing, so the record must hold them exactly
    // as set. The stick is untouched, which is why isStill comes out true.
    auto decoded = decodeAvatarState(w.avatar->get<AvatarStream>()->writeStream());
    ASSERT_TRUE(decoded);
    EXPECT_NEAR(decoded->position.x, 3, 1e-3f);
    EXPECT_NEAR(decoded->position.z, 4, 1e-3f);
    EXPECT_EQ(decoded->mode, 16);
    EXPECT_TRUE(decoded->isStill);
    EXPECT_EQ(decoded->health, 9);
    EXPECT_EQ(decoded->huntMode, 1);
    EXPECT_EQ(decoded->maxHealth, 20);
}

TEST(AvatarStream, CopyTakesOverTheStreamedValues) {
    CopyWorld c;
    // Goes in as encoded bytes, so decoding is covered too; the tests that call receive skip that
    // step. The position is not zero, as a copy needs before it applies anything.
    c.stream().readStream(encodeAvatarState(record({1, 0, 0}, 6, true)));
    c.w.frames(1);
    auto& m = *c.copy->get<MovementModes>();
    EXPECT_EQ(m.mode, 6);
    EXPECT_TRUE(m.isStill);
    EXPECT_EQ(m.huntMode, 1);
    EXPECT_EQ(c.copy->get<testing::FakeHealth>()->health, 7);
    EXPECT_EQ(c.copy->get<testing::FakeHealth>()->maxHealth, 14);
}

TEST(AvatarStream, NothingIsAppliedBeforeAFirstPosition) {
    CopyWorld c;
    // A target of exactly zero counts as no position yet. Mode 5 is kept in streamedMode, but the
    // copy stays in mode 1 with health 12 however many frames pass; the same record at x = 1 is
    // applied in the next frame.
    c.stream().receive(record({0, 0, 0}, 5, true));
    c.w.frames(3);
    EXPECT_EQ(c.copy->get<MovementModes>()->mode, 1) << "stored, not applied";
    EXPECT_EQ(c.stream().streamedMode, 5);
    EXPECT_EQ(c.copy->get<testing::FakeHealth>()->health, 12);
    c.stream().receive(record({1, 0, 0}, 5, true));
    c.w.frames(1);
    EXPECT_EQ(c.copy->get<MovementModes>()->mode, 5);
}

TEST(AvatarStream, CopyGlidesWhenNearAndJumpsWhenFar) {
    struct Case {
        float distance;
        bool jumps;
    };
    // The limit of 4 belongs to the jump: at 3.9 the copy glides to about 0.39 in the first frame,
    // at 4.0 it is on the target at once. Rotation follows the same choice, so a jump also lands
    // on the streamed heading while a glide is still turning.
    for (const Case& k : {Case{3.9f, false}, Case{4.0f, true}, Case{25.0f, true}, Case{0.5f, false}}) {
        CopyWorld c;
        c.copy->setPosition({0, 0, 0});
        c.stream().receive(record({k.distance, 0, 0}));
        c.w.frames(1);
        const float x = c.copy->position().x;
        if (k.jumps) {
            EXPECT_FLOAT_EQ(x, k.distance);
            EXPECT_LT(platform::angle(c.copy->rotation(), Quat::euler(0, 90, 0)), 0.01f);
        } else {
            EXPECT_NEAR(x, k.distance * 0.1f, 1e-3f) << "a tenth of the way in one frame of 0.02 s";
            EXPECT_GT(platform::angle(c.copy->rotation(), Quat::euler(0, 90, 0)), 1.0f);
        }
    }
}

TEST(AvatarStream, MalformedRecordIsRefused) {
    CopyWorld c;
    // Three bytes do not decode to a state. The refusal is logged under the object's name and the
    // target stays zero, so the copy still counts as having no position.
    c.stream().readStream({1, 2, 3});
    EXPECT_TRUE(c.w.device->log().contains("Avatar state of TrexPrefab(Clone) refused"));
    EXPECT_EQ(c.stream().targetPosition, Vec3{});
}

// Two players in one room: B's copy of A's avatar follows A's through the room service.
class TwoPlayers : public ::testing::Test {
protected:
    TwoPlayers() {
        for (auto* slot : {&a, &b}) {
            platform::DeviceParts parts;
            parts.room = std::make_unique<platform::LocalRoomClient>(server);
            *slot = std::make_unique<platform::Device>(std::move(parts));
            testing::registerTestAvatar(**slot, "TrexPrefab");
            testing::registerTestJoystick(**slot);
            (*slot)->catalog().add("Main1", [](platform::Scene& s) { testing::buildWorldObjects(s); });
            auto profile = profileOf(**slot);
            profile.setInt("CanGallop", 1);
            profile.setInt("IntroCagesShown", 1);
        }
        // The order matters: both connect, one creates the room, the other joins it, and only then
        // are the scenes loaded and the avatar made. The steps in between give the server and both
        // devices time to handle one request before the next builds on it.
        a->room().connect(std::string(kGameVersion), networkName("000000000001", "Rex"));
        b->room().connect(std::string(kGameVersion), networkName("000000000002", "Ann"));
        step(3);
        a->room().createRoom("Test DINO", {});
        step(3);
        b->room().joinRoom("Test DINO");
        step(3);
        a->loadScene("Main1");
        b->loadScene("Main1");
        // Placed off the origin, because a copy ignores records whose position is zero. The
        // template's controller starts disabled, so the owner's must be told that it is the local
        // player.
        mine = a->networkInstantiate("TrexPrefab", {1, 0, 1}, Quat::identity());
        mine->get<MovementController>()->IsLocalPlayer(true);
        step(3);
        // B spawns no avatar itself, so the object tagged Player in its scene is the copy of A's.
        // If none has arrived, copy stays null.
        for (auto* p : b->activeScene()->findAllWithTag("Player")) copy = p;
    }
    // The server's clock takes the absolute time and moves first; then both devices advance by the
    // same step, so all three stay in step.
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            now += platform::kFixedStepMicros;
            server.advanceTo(now);
            a->advance(platform::kFixedStepMicros);
            b->advance(platform::kFixedStepMicros);
        }
    }

    // Declared before the devices so that it is destroyed after them, since their room clients are
    // built on it.
    platform::LocalRoomServer server;
    std::unique_ptr<platform::Device> a, b;
    std::int64_t now = 0;
    Object* mine = nullptr;
    Object* copy = nullptr;
};

TEST_F(TwoPlayers, CopyFollowsTheOwnersAvatar) {
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->get<platform::NetworkView>()->isMine());
    EXPECT_FALSE(copy->get<MovementController>()->enabled());

    mine->get<MovementModes>()->SpeedUpSelected();
    a->activeScene()->findComponent<Joystick>()->heldPosition = {0, 1, 0};
    // Fifty steps of 0.02 s are one second of running, enough to carry the copy from z = 1 past 5.
    step(50);
    auto& copied = *copy->get<MovementModes>();
    EXPECT_EQ(copied.mode, 3);
    EXPECT_FALSE(copied.isStill);
    EXPECT_LT(platform::horizontalDistance(copy->position(), mine->position()), 2.5f) << "a running copy keeps close";
    EXPECT_GT(copy->position().z, 5);

    // Pressing on the copy does nothing; only the owner drives it.
    copied.SpeedUpSelected();
    step(2);
    EXPECT_EQ(copied.mode, 3);

    // Far beyond the gliding limit of 4. The stick is still held, so the owner runs on along z
    // while x is compared.
    mine->setPosition({40, 0, 40});
    step(3);
    EXPECT_NEAR(copy->position().x, mine->position().x, 0.5f) << "far away: the copy jumps";
}

TEST_F(TwoPlayers, HuntingToggleRefreshesEveryCopysHealthDisplay) {
    // The refresh and the mode take different ways: the refresh is a remote call that reaches the
    // copy within two steps, while huntMode comes with the streamed record and is checked after
    // ten more.
    mine->get<MovementModes>()->JumpSelected();
    EXPECT_EQ(mine->get<testing::FakeHealth>()->refreshes, 1) << "the sender's own copy at once";
    step(2);
    EXPECT_EQ(copy->get<testing::FakeHealth>()->refreshes, 1);
    step(10);
    EXPECT_EQ(copy->get<MovementModes>()->huntMode, 1);
}

}  // namespace
}  // namespace fw::game
