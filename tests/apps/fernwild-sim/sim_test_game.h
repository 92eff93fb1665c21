#pragma once
// A small game for the runner's tests: a menu scene ("Lobby", build index 0) and a world ("Main1")
// whose components publish the fields and operations the runner reads, so every subject and verb can
// be checked without the real game's scenes. The dialog box is the game's own.

#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/device.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace fw::sim::testing {

using platform::Object;
using platform::Ref;

// The world screen: only its description line.
class GameController : public platform::Behaviour<GameController> {
public:
    FW_COMPONENT(GameController)
    static void describe(platform::Operations<GameController>& ops);
    void Describe(std::string text);

    Ref<Object> descriptionLabel;
};

class Chat : public platform::Behaviour<Chat> {
public:
    FW_COMPONENT(Chat)
    static void describe(platform::Operations<Chat>& ops);
    void Say(std::string line);

    Ref<Object> currentChatList;
};

class Joystick : public platform::Behaviour<Joystick> {
public:
    FW_COMPONENT(Joystick)
    static void describe(platform::Operations<Joystick>& ops);
    platform::Vec3 heldPosition;
};

// A panel kept hidden until needed: its operations can still be called.
class Panel : public platform::Behaviour<Panel> {
public:
    FW_COMPONENT(Panel)
    static void describe(platform::Operations<Panel>& ops);
    void Ping();
};

// The menu: buttons and inputs call these; each leaves a trace in the log or a service.
class TestMenu : public platform::Behaviour<TestMenu> {
public:
    FW_COMPONENT(TestMenu)
    static void describe(platform::Operations<TestMenu>& ops);
    void update() override;
    void onApplicationPause(bool paused) override;

    void Play();
    void Greet(std::string name);
    void Add(std::int32_t a, float b);
    void WatchAd();
    void Track(std::string event);
    void Open(std::string link);
    void Snap();
    void Today();
    void Remember(std::string key, std::int32_t value);
    // Logs which half of the profile holds the key.
    void Where(std::string key);

    Ref<Object> nameInput;
};

// The world manager: spawns the local avatar at the spawn point, through the room when online.
class TestWorld : public platform::Behaviour<TestWorld> {
public:
    FW_COMPONENT(TestWorld)
    static void describe(platform::Operations<TestWorld>& ops);
    void start() override;

    Ref<Object> spawnPoint;
    Ref<Object> localAvatar;
};

// An avatar's state, as the contract's fields.
class TestAvatar : public platform::Behaviour<TestAvatar> {
public:
    FW_COMPONENT(TestAvatar)
    static void describe(platform::Operations<TestAvatar>& ops);
    void start() override;
    void fixedUpdate() override;

    void SetMode(std::int32_t m);
    void Hunt(bool on);
    void Hurt(float damage);
    void ShowTrail(std::int32_t trail);
    void Ping();
    void Pong(std::string from);

    std::int32_t mode = 1;
    bool isStill = true;
    std::int32_t huntMode = 0;
    float health = 100;
    std::int32_t maxHealth = 100;
    platform::Vec3 heldStick;
};

// An item to collect: walking into it counts it on the world screen and removes it.
class TestPickup : public platform::Behaviour<TestPickup> {
public:
    FW_COMPONENT(TestPickup)
    void onTriggerEnter(platform::Collider& other) override;
};

// Installs "Lobby" (index 0), "Main1", "Empty" (nothing in it) and the "DinoPrefab" template.
void installTestGame(platform::Device& device);
// Only the menu: a game whose world is not built yet.
void installMenuOnly(platform::Device& device);

}  // namespace fw::sim::testing
