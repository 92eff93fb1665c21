/*
 * Builds a small game of two main scenes and an avatar for the simulator to drive. Components
 * publish operations and fields by name in describe, and their methods leave traces in the device
 * log, in labels or in device services where a test can look. The lobby's Play loads Main1, where
 * TestWorld spawns an avatar from the DinoPrefab template and pickups report to the
 * GameController. The install functions at the end must run on a device before its scenes can be
 * loaded.
 */
#include "sim_test_game.h"

#include "gamekit/dialog_box.h"
#include "gamekit/game_state.h"
#include "platform/engine/media.h"
#include "platform/engine/network_view.h"
#include "platform/engine/object.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "platform/time/date_text.h"
#include "profile/device_profile.h"

namespace fw::sim::testing {

using namespace platform;

// --- GameController, Chat, Joystick ------------------------------------------------------

void GameController::describe(Operations<GameController>& ops) {
    ops.bind("Describe", &GameController::Describe);
    ops.field("descriptionLabel", &GameController::descriptionLabel);
}

void GameController::Describe(std::string text) {
    // Does nothing without a label, but an object that is set must carry a Label component, as the
    // one made in screen does.
    if (descriptionLabel) descriptionLabel->get<Label>()->text = std::move(text);
}

void Chat::describe(Operations<Chat>& ops) {
    ops.bind("Say", &Chat::Say);
    ops.field("currentChatList", &Chat::currentChatList);
}

void Chat::Say(std::string line) { currentChatList->get<TextList>()->add(std::move(line)); }

void Joystick::describe(Operations<Joystick>& ops) { ops.field("heldPosition", &Joystick::heldPosition); }

void Panel::describe(Operations<Panel>& ops) { ops.bind("Ping", &Panel::Ping); }
void Panel::Ping() { device().log().info("panel pinged"); }

// --- TestMenu -------------------------------------------------------------------------------------------

void TestMenu::describe(Operations<TestMenu>& ops) {
    // buildLobby binds the start button and the name input to Play and Greet by these same
    // strings, so a rename has to be made in both places.
    ops.bind("Play", &TestMenu::Play);
    ops.bind("Greet", &TestMenu::Greet);
    ops.bind("Add", &TestMenu::Add);
    ops.bind("WatchAd", &TestMenu::WatchAd);
    ops.bind("Track", &TestMenu::Track);
    ops.bind("Open", &TestMenu::Open);
    ops.bind("Snap", &TestMenu::Snap);
    ops.bind("Today", &TestMenu::Today);
    ops.bind("Remember", &TestMenu::Remember);
    ops.bind("Where", &TestMenu::Where);
    ops.field("nameInput", &TestMenu::nameInput);
}

void TestMenu::update() {
    Input& input = device().input();
    // Key and touch lines carry the frame number, so the log shows in which frame a press, a
    // release or a move was seen.
    const std::string frame = " in frame " + std::to_string(device().frameIndex());
    if (input.getKeyDown("x")) device().log().info("key x down" + frame);
    if (input.getKeyUp("x")) device().log().info("key x up" + frame);
    for (const auto& t : input.touches()) {
        const char* phase = t.phase == TouchPhase::Began ? "began" : t.phase == TouchPhase::Moved ? "moved"
                            : t.phase == TouchPhase::Ended ? "ended" : nullptr;
        if (phase)
            device().log().info(std::string("touch ") + phase + " at " + std::to_string(static_cast<int>(t.position.x)) +
                                "," + std::to_string(static_cast<int>(t.position.y)) + frame);
    }
    // Logged on each update while the axis is off zero. Four characters are kept: 0.5 prints as
    // 0.500000 and is cut to 0.50, and -0.5 stays -0.5.
    if (input.getAxis("Horizontal") != 0)
        device().log().info("horizontal " + std::to_string(input.getAxis("Horizontal")).substr(0, 4));
}

void TestMenu::onApplicationPause(bool paused) { device().log().info(paused ? "went to the background" : "came back"); }

void TestMenu::Play() { device().loadScene("Main1"); }
void TestMenu::Greet(std::string name) { device().log().info("hello " + name); }
void TestMenu::Add(std::int32_t a, float b) {
    device().log().info("sum " + std::to_string(static_cast<float>(a) + b).substr(0, 4));
}
void TestMenu::WatchAd() {
    // The callback holds the device and not this, so it does not depend on the menu still being
    // there when the ad ends.
    Device* d = &device();
    d->ads().show("rewardedVideo", [d](AdResult r) {
        d->log().info(r == AdResult::Finished ? "ad finished" : r == AdResult::Skipped ? "ad skipped" : "ad failed");
    });
}
void TestMenu::Track(std::string event) { device().analytics().event(event); }
void TestMenu::Open(std::string link) { device().browser().open(link); }
void TestMenu::Snap() { (void)device().screenshots().save("Fernwild", "shot"); }
void TestMenu::Today() {
    device().log().info("device day " + todayText(device().wallClock()) + ", trusted day " +
                        todayText(device().trustedClock()));
}
void TestMenu::Remember(std::string key, std::int32_t value) { game::profileOf(device()).setInt(key, value); }
void TestMenu::Where(std::string key) {
    // The plain store is asked first, so a key present in both is reported as plain.
    const char* half = device().plainPrefs().hasKey(key) ? "plain" : device().encryptedPrefs().hasKey(key) ? "encrypted" : "nowhere";
    device().log().info(key + " in " + half);
}

// --- TestWorld, TestAvatar, TestPickup --------------------------------------------------------------------

void TestWorld::describe(Operations<TestWorld>& ops) {
    ops.field("spawnPoint", &TestWorld::spawnPoint);
    ops.field("localAvatar", &TestWorld::localAvatar);
}

void TestWorld::start() {
    Device& d = device();
    Vec3 at = spawnPoint ? spawnPoint->position() : Vec3{};
    // OfflinePlay decides between a local instance and one made through the network. Both name the
    // DinoPrefab template, so buildAvatarTemplate must have run on this device before the scene
    // starts.
    Object* avatar = d.state<game::GameState>().OfflinePlay ? d.instantiate("DinoPrefab", at, Quat::identity())
                                                              : d.networkInstantiate("DinoPrefab", at, Quat::identity());
    localAvatar = Ref<Object>(avatar);
}

void TestAvatar::describe(Operations<TestAvatar>& ops) {
    ops.bind("SetMode", &TestAvatar::SetMode);
    ops.bind("Hunt", &TestAvatar::Hunt);
    ops.bind("Hurt", &TestAvatar::Hurt);
    ops.bind("ShowTrail", &TestAvatar::ShowTrail);
    ops.bind("Ping", &TestAvatar::Ping);
    ops.bind("Pong", &TestAvatar::Pong);
    ops.field("mode", &TestAvatar::mode);
    ops.field("isStill", &TestAvatar::isStill);
    ops.field("huntMode", &TestAvatar::huntMode);
    ops.field("health", &TestAvatar::health);
    ops.field("maxHealth", &TestAvatar::maxHealth);
}

void TestAvatar::start() {
    auto* view = object().get<NetworkView>();
    // Child 2 is NameTag, by the order of creation in buildAvatarTemplate. An avatar without a
    // NetworkView counts as the player's own, and the test for null comes first so that ownerActor
    // is read only from a view that exists.
    if (Object* tag = object().child(2))
        tag->get<Label>()->text = !view || view->isMine() ? "me" : "actor " + std::to_string(view->ownerActor());
}

void TestAvatar::fixedUpdate() {
    auto* view = object().get<NetworkView>();
    // Avatars owned by another player ignore this device's joystick; without the return, the local
    // stick would change their mode too.
    if (view && !view->isMine()) return;
    Scene* scene = object().scene();
    auto* stick = scene ? scene->findComponent<Joystick>() : nullptr;
    if (stick && (stick->heldPosition.x != 0 || stick->heldPosition.y != 0)) {
        isStill = false;
        mode = 2;
    }
}

void TestAvatar::SetMode(std::int32_t m) { mode = m; }
void TestAvatar::Hunt(bool on) { huntMode = on ? 1 : 0; }
void TestAvatar::Hurt(float damage) { health -= damage; }
void TestAvatar::ShowTrail(std::int32_t trail) {
    // Children 5 to 9 are Trail1 to Trail5, so i - 4 is the trail number. For trail 2, child 6 is
    // switched on and the others off; a number outside 1 to 5, such as 0, switches all five off.
    for (std::size_t i = 5; i <= 9; ++i) object().child(i)->setActive(static_cast<std::int32_t>(i) - 4 == trail);
}
// Needs a NetworkView on the avatar. Pong is called by the string bound in describe and gets the
// calling device's name, so the receiver's log tells who pinged.
void TestAvatar::Ping() { object().get<NetworkView>()->rpc("Pong", {Value(device().name())}, CallTarget::all()); }
void TestAvatar::Pong(std::string from) { device().log().info("pong from " + from); }

void TestPickup::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    Scene* scene = object().scene();
    // Has to match the number of pickups made in buildWorld and the /2 in the text below.
    constexpr int kPickups = 2;
    int left = 0;  // this one included
    // Pickups already marked for destruction are left out. On the first touch 2 are left, giving 2
    // - 2 + 1 = 1; on the second 1 is left, giving 2. This pickup still counts because
    // destroyObject comes last; calling it earlier would make the number one too high.
    for (auto* p : scene->findAllComponents<TestPickup>()) left += p->object().destroyRequested() ? 0 : 1;
    int found = kPickups - left + 1;
    if (auto* gc = scene->findComponent<GameController>()) gc->Describe("Found " + std::to_string(found) + "/2 objects");
    destroyObject();
}

// --- scenes -------------------------------------------------------------------------------------------------

namespace {

Object& labelled(Scene& scene, std::string name, std::string text, Object* parent = nullptr) {
    Object& o = scene.create(std::move(name), parent);
    o.add<Label>().text = std::move(text);
    return o;
}

// Adds the dialog, description label and chat list that both the lobby and the world need, and
// wires the references that Describe and Say write through.
void screen(Scene& scene) {
    Object& dialog = scene.create("DialogBox");
    dialog.add<game::DialogBox>();
    Object& gcObject = scene.create("GameController");
    gcObject.setTag("GameController");
    gcObject.add<GameController>().descriptionLabel = labelled(scene, "descriptionLabel", "", &gcObject).ref();
    Object& chat = scene.create("Chat");
    Object& list = scene.create("chatList", &chat);
    list.add<TextList>();
    chat.add<Chat>().currentChatList = list.ref();
}

void buildLobby(Scene& scene) {
    Object& menuObject = scene.create("Menu");
    auto& menu = menuObject.add<TestMenu>();
    Object& start = scene.create("startButton");
    start.add<Button>().bind(menuObject.ref(), "TestMenu", "Play");
    labelled(scene, "Caption", "Start", &start);
    Object& locked = scene.create("lockedButton");
    locked.add<Button>().interactable = false;
    Object& input = scene.create("nameInput");
    input.add<TextInput>().onChange.push_back(Binding{menuObject.ref(), "TestMenu", "Greet", {}, true});
    menu.nameInput = input.ref();
    labelled(scene, "Title", "Welcome");
    Object& hidden = scene.create("Hidden");
    labelled(scene, "HiddenLabel", "secret", &hidden);
    hidden.add<Panel>();
    hidden.setActive(false);
    for (int i = 0; i < 3; ++i) {
        Object& coin = scene.create("Coin");
        coin.setTag("Coin");
        // The three coins share a name and a tag but the third is inactive, so a count gives 2 or
        // 3 depending on whether inactive objects are included.
        if (i == 2) coin.setActive(false);
    }
    Object& music = scene.create("Music");
    auto& source = music.add<AudioSource>();
    source.clip = makeClip("theme", 30);
    source.loop = true;
    source.playOnAwake = true;
    scene.create("Quiet").add<AudioSource>().clip = makeClip("birds", 5);
    screen(scene);
}

void buildWorld(Scene& scene) {
    Object& worldObject = scene.create("World");
    worldObject.setTag("ObservedGameController");
    auto& world = worldObject.add<TestWorld>();
    Object& spawn = scene.create("Spawnpoint1");
    spawn.setTag("Spawnpoint1");
    spawn.setPosition({10, 0, 10});
    world.spawnPoint = spawn.ref();
    // Both pickups lie on the line z = 10 through the spawn point, 10 and 20 units from it in x,
    // so an avatar moving along x meets them one after the other.
    for (float x : {20.0f, 30.0f}) {
        Object& pickup = scene.create("Pickup");
        pickup.setPosition({x, 0, 10});
        pickup.add<SphereCollider>().isTrigger = true;
        pickup.add<TestPickup>();
    }
    Object& stick = scene.create("Joystick Left");
    stick.setTag("Joystick");
    stick.add<Joystick>();
    screen(scene);
}

void buildAvatarTemplate(Device& device) {
    TemplateLibrary& library = device.templates();
    Object& root = library.create("DinoPrefab");
    root.setTag("Player");
    root.add<NetworkView>();
    auto& body = root.add<RigidBody>();
    // Without gravity the avatar is not pulled down from the height at which it spawns.
    body.useGravity = false;
    body.useTerrain = false;
    root.add<SphereCollider>().radius = 0.5f;
    root.add<TestAvatar>();
    // Creation order sets the child indexes that TestAvatar relies on: Body 0, Eyes 1, NameTag 2,
    // Model 3, Shadow 4, then the trails from 5. A child inserted before the trails would break
    // ShowTrail, and one before NameTag also the name shown at start.
    library.createChild(root, "Body");
    library.createChild(root, "Eyes");
    library.createChild(root, "NameTag").add<Label>();
    auto& animation = library.createChild(root, "Model").add<Animation>();
    animation.addClip("idle", 1.0f);
    animation.addClip("run", 0.5f);
    animation.defaultClip = "idle";
    library.createChild(root, "Shadow");
    for (int i = 1; i <= 5; ++i) library.createChild(root, "Trail" + std::to_string(i)).setActive(false);
}

}  // namespace

// Gives the lobby without Main1 or the avatar template, so a test that goes on to Play needs
// installTestGame.
void installMenuOnly(Device& device) { device.catalog().add("Lobby", buildLobby); }

void installTestGame(Device& device) {
    installMenuOnly(device);
    device.catalog().add("Main1", buildWorld);
    // Has none of the objects that screen adds, so a lookup for a GameController or a dialog finds
    // nothing here.
    device.catalog().add("Empty", [](Scene& scene) { scene.create("Nothing much"); });
    buildAvatarTemplate(device);
}

}  // namespace fw::sim::testing
