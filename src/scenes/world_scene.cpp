// The world scene "Main1": what an editor would store for the island of Zevi Zureza. The island's
// ground and places come from data/island.json; this file puts an object on each place, adds the
// world manager, the world screen and its heads-up display, the dialog box and the panel groups, and
// wires the buttons to their operations by name.
//
// Objects that a component holds in a field are named after that field, unless the game fixes their
// name or tag ("QuestCollider", "HealthSlider", "Send", ...).

#include "scenes/world_scene.h"

#include <cmath>
#include <memory>
#include <string_view>

#include "combat/enemy_area.h"
#include "frontend/dialog_layout.h"
#include "frontend/rating_controller.h"
#include "frontend/widget_builders.h"
#include "gamekit/gui_transition.h"
#include "intro/onboarding.h"
#include "missions/quest_parameters.h"
#include "missions/story_script.h"
#include "platform/engine/media.h"
#include "platform/engine/network_view.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/ui.h"
#include "progression/level_controller.h"
#include "scenekit/trigger_on_presence.h"
#include "scenes/avatar_templates.h"
#include "scenes/cage_setup.h"
#include "scenes/combat_setup.h"
#include "scenes/game.h"
#include "scenes/intro_scenes.h"
#include "scenes/mission_setup.h"
#include "scenes/objectives_setup.h"
#include "scenes/social_setup.h"
#include "scenes/wallet_setup.h"
#include "world/avatar_network.h"
#include "world/breeds.h"
#include "world/button_action.h"
#include "world/cameras.h"
#include "world/game_controller.h"
#include "world/game_manager.h"
#include "world/path_finding_animal.h"
#include "world/random_clip_players.h"

namespace fw::scenes {

using namespace platform;
using game::Island;

namespace {

namespace names = game::island_names;

// The button child of the dialog box that the all-missions-done dialog shows.
constexpr int kRandomMissionButton = 18;

// --- texts shown on the world screen ---------------------------------------------------------------

constexpr std::string_view kVetName = "Dav Oda";
constexpr std::string_view kRunCaption = "Run";
constexpr std::string_view kHuntingOff = "Hunting\nOFF";
constexpr std::string_view kFirstMoveHint = "Drag the joystick to walk around the island!";
constexpr std::string_view kRescueCaption = "Rescue";
constexpr std::string_view kRescueHint = "Tap to open the cage!";
constexpr std::string_view kFeedCaption = "Feed";
constexpr std::string_view kQuitQuestion = "Back to the main menu?";

// --- layout on the 1280 x 720 canvas --------------------------------------------------------------

constexpr int kHudDepth = 10;
constexpr int kFloatingDepth = 5;
constexpr int kOverlayDepth = 80;
constexpr int kFlashDepth = 90;

constexpr Rect kHealthRect{20, 668, 260, 28};
constexpr Rect kXpRect{20, 632, 260, 24};
constexpr Rect kLevelRect{292, 664, 160, 34};
constexpr Rect kAttackRect{292, 630, 160, 28};
constexpr Rect kDescriptionRect{300, 592, 680, 44};
constexpr Rect kFirstMoveHintRect{340, 300, 600, 40};
// Above the animal: below it the first-move hint takes the last free rows before the chat's windows.
constexpr Rect kFirstMissionHintRect{340, 400, 600, 36};
constexpr Rect kChatInputRect{20, 20, 360, 44};
constexpr Rect kSendRect{390, 20, 90, 44};
constexpr Rect kOpponentBarRect{540, 548, 200, 20};
constexpr Rect kDebugLabelRect{20, 612, 420, 76};  // 32 below the top of the screen, over the bars
constexpr Rect kQuitOverlayRect{390, 260, 500, 200};
constexpr Rect kTimerRect{560, 650, 160, 44};
constexpr Rect kFindPanelRect{300, 540, 680, 44};
constexpr Rect kFeedProgressRect{490, 150, 300, 24};
constexpr Rect kPopupRect{540, 420, 200, 60};
constexpr Rect kJournalRect{240, 100, 800, 520};

// The dialog box's buttons that the rating request shows.
constexpr int kRateNowButton = 3;
constexpr int kRateNeverButton = 4;
constexpr int kRateLaterButton = 5;

struct ActionButton {
    std::string_view name;   // also the tag the avatar finds it by
    std::string_view caption;
    Rect rect;
};
constexpr ActionButton kActionButtons[] = {
    {"SpeedUpButton", kRunCaption, {1140, 40, 120, 80}},
    {"JumpButton", kHuntingOff, {1010, 40, 120, 80}},
    {"EatButton", "Eat", {880, 40, 120, 80}},
    {"KickButton", "Kick", {1140, 130, 120, 80}},
    {"RearButton", "Rear", {1010, 130, 120, 80}},
    {"SleepButton", "Roar", {880, 130, 120, 80}},
};

// --- the world ------------------------------------------------------------------------------------

constexpr Vec3 kCameraOffset{0, 10, -8};  // from the spawn point, looking down at it
constexpr Vec3 kStatueOffset{-6, 0, 8};
constexpr float kCameraPitch = 51.3f;
constexpr float kSeaSize = 600;
constexpr Vec3 kCheckpointSize{4, 3, 4};
constexpr Vec3 kJumpSize{6, 1.5f, 1};
constexpr float kCageOpenSeconds = 1.5f;
constexpr float kPresenceRadius = 8;
constexpr std::size_t kItemKinds = 19;
constexpr std::size_t kFoodPictures = 11;
constexpr std::string_view kDebugTexts[] = {"Debug", "Scene Main1", "Version v1.0", "Build desktop"};

// Where the game's data files are: the setting "dataDir", else the data folder of this build's tree.
std::filesystem::path dataDir(Device& device) {
    const std::string& set = device.setting("dataDir");
    return set.empty() ? std::filesystem::path(FW_DATA_DIR) : std::filesystem::path(set);
}

// What a device remembers of its island: read once, kept for every later world load.
struct WorldData {
    bool read = false;
    std::shared_ptr<const Island> island;
    std::string error;
};

std::string text(std::string_view s) { return std::string(s); }

Object& node(Scene& scene, std::string name, Object* parent, Vec3 position = {}) {
    Object& o = scene.create(std::move(name), parent);
    o.setPosition(position);
    return o;
}

using game::addWidget;

// The world's widgets sit on the HUD's depth unless told otherwise.
Label& label(Scene& scene, std::string name, Object* parent, Rect rect, std::string_view content, int fontSize,
             int depth = kHudDepth, TextAlignment alignment = TextAlignment::Center) {
    return game::buildLabel(scene, std::move(name), parent, rect, content, fontSize, depth, alignment);
}

Image& image(Scene& scene, std::string name, Object* parent, Rect rect, std::string_view sprite, int depth = kHudDepth) {
    return game::buildImage(scene, std::move(name), parent, rect, sprite, depth);
}

Button& button(Scene& scene, std::string name, Object* parent, Rect rect, std::string_view caption,
               int depth = kHudDepth) {
    return game::buildButton(scene, std::move(name), parent, rect, caption, depth);
}

// A box standing on its object's position (the ground point).
BoxCollider& standingBox(Object& o, Vec3 size, bool trigger) {
    auto& box = o.add<BoxCollider>();
    box.size = size;
    box.center = {0, size.y / 2, 0};
    box.isTrigger = trigger;
    return box;
}

Renderer& look(Object& o, std::string_view texture) {
    auto& r = o.add<Renderer>();
    r.texture = text(texture);
    return r;
}

AudioSource& sound(Scene& scene, std::string name, Object* parent, std::string_view clip, float length,
                   std::string_view tag = {}) {
    Object& o = scene.create(std::move(name), parent);
    if (!tag.empty()) o.setTag(text(tag));
    auto& source = o.add<AudioSource>();
    source.clip = makeClip(text(clip), length);
    return source;
}

// A holder whose children are places: one empty object per point, named with its index.
Object& places(Scene& scene, std::string name, Object* parent, Vec3 at, const std::vector<Vec3>& points,
               std::string_view placeName, int firstIndex = 0) {
    Object& holder = node(scene, std::move(name), parent, at);
    for (std::size_t i = 0; i < points.size(); ++i)
        node(scene, text(placeName) + std::to_string(static_cast<int>(i) + firstIndex), &holder, points[i]);
    return holder;
}

// --- the island's objects ---------------------------------------------------------------------------

// What the world manager and the world screen are wired to.
struct World {
    Object* spawnPoint = nullptr;
    Object* sea = nullptr;
    Object* statue = nullptr;
    Ref<Object> arcticBarrier, rockyBarrier, rockyBarrier2, volcanoBarrier, volcanoBarrier2;
    Ref<Object> missionGiver, vet, jungle, firstShelter, oldBeach;
};

Object& barrierObject(Scene& scene, const game::IslandBarrier& barrier, Object* parent) {
    Object& gate = node(scene, barrier.name, parent, barrier.position);
    look(gate, "barrier");
    for (std::size_t i = 0; i < barrier.walls.size(); ++i) {
        const game::IslandWall& wall = barrier.walls[i];
        const Vec3 along = wall.to - wall.from;
        const float length = std::hypot(along.x, along.z);
        Vec3 middle = (wall.from + wall.to) / 2;
        // The wall stands on the lower of its two ends and reaches above the higher one.
        middle.y = std::min(wall.from.y, wall.to.y);
        Object& w = node(scene, barrier.name + "Wall" + std::to_string(i + 1), &gate, middle);
        w.setRotation(Quat::euler(0, heading(along), 0));
        standingBox(w, {barrier.thickness, barrier.height + std::fabs(wall.to.y - wall.from.y), length}, false);
        look(w, "wall");
    }
    return gate;
}

World buildIsland(Scene& scene, const Island& island) {
    World world;
    Object& terrain = node(scene, "Terrain", nullptr);
    terrain.setTag("Terrain");
    terrain.add<TerrainComponent>().terrain = island.terrain;

    // The sea's surface, copied into place by the world manager when the world starts.
    Object& sea = node(scene, "seaSurface", nullptr, {0, island.seaLevel, 0});
    look(sea, "water").color = {0.1f, 0.3f, 0.8f};
    sea.setLocalScale({kSeaSize, 1, kSeaSize});
    sea.setActive(false);
    world.sea = &sea;

    Object& spawn = node(scene, "SpawnPoint", nullptr, island.spawnPoint);
    spawn.setTag("Spawnpoint1");
    world.spawnPoint = &spawn;
    // A stone stegosaurus greets newcomers beside the spawn point; a stegosaurus player takes its place.
    Object& statue = node(scene, "stegosaurusStatue", nullptr, island.spawnPoint + kStatueOffset);
    statue.setPosition({statue.position().x, island.terrain->height(statue.position().x, statue.position().z),
                        statue.position().z});
    look(statue, "stegosaurus statue");
    world.statue = &statue;

    Object& camera = node(scene, "Main Camera", nullptr, island.spawnPoint + kCameraOffset);
    camera.setTag("MainCamera");
    camera.setRotation(Quat::euler(kCameraPitch, 0, 0));
    camera.add<Camera>();
    camera.add<AudioSource>();  // the listener's own source for interface sounds

    // Landmarks: the givers' trigger volumes (with the sound they play), the givers, the places.
    Object& landmarks = node(scene, "Landmarks", nullptr);
    for (const auto& box : island.landmarks) {
        Object& o = node(scene, box.name, &landmarks, box.position);
        standingBox(o, box.size, box.trigger);
        if (box.trigger) o.add<AudioSource>().clip = makeClip("greeting", 1.2f);
        else look(o, box.name);
        Ref<Object> ref(&o);
        if (box.name == names::kMissionGiver) world.missionGiver = ref;
        else if (box.name == names::kVet) world.vet = ref;
        else if (box.name == names::kJungle) world.jungle = ref;
        else if (box.name == names::kFirstShelter) world.firstShelter = ref;
        else if (box.name == names::kOldBeach) world.oldBeach = ref;
    }

    // Barriers: first barriers at the root, second ones under their first.
    Object& barriers = node(scene, "Barriers", nullptr);
    for (const auto& b : island.barriers) {
        if (!b.parent.empty()) continue;
        Object& gate = barrierObject(scene, b, &barriers);
        for (const auto& second : island.barriers)
            if (second.parent == b.name) barrierObject(scene, second, &gate);
    }
    auto barrier = [&](std::string_view name) { return Ref<Object>(scene.findIncludingInactive(name)); };
    world.arcticBarrier = barrier(names::kArcticBarrier);
    world.rockyBarrier = barrier(names::kRockyBarrier);
    world.rockyBarrier2 = barrier(names::kRockyBarrier2);
    world.volcanoBarrier = barrier(names::kVolcanoBarrier);
    world.volcanoBarrier2 = barrier(names::kVolcanoBarrier2);

    // Cages with their opening animation, the run points of the three groups, the food areas.
    Object& cages = node(scene, "Cages", nullptr);
    for (const auto& cage : island.cages) {
        Object& o = node(scene, "Cage" + std::to_string(cage.slot), &cages, cage.position);
        standingBox(o, cage.size, false);
        look(o, "cage");
        auto& animation = o.add<Animation>();
        animation.addClip("CageOpen", kCageOpenSeconds, WrapMode::ClampForever);
        animation.defaultClip = "CageOpen";
        animation.playAutomatically = false;
        // Hidden until the cage controller shows the cages of the story's stage.
        o.setActive(false);
    }
    Object& runPoints = node(scene, "runPoints", nullptr);
    const char* groups[] = {"A", "B", "C"};
    for (std::size_t i = 0; i < island.runPoints.size(); ++i)
        node(scene, std::string("RunPoint") + groups[i], &runPoints, island.runPoints[i]);
    Object& food = node(scene, "FoodAreas", nullptr);
    for (const auto& area : island.foodAreas) {
        Object& o = node(scene, area.name, &food, area.position);
        standingBox(o, area.size, true);
        look(o, "food");
    }

    // Missions' places: search areas 0..14, chase starts and goal sets, trail and touch courses,
    // coin-blitz places.
    Object& search = node(scene, "searchAreas", nullptr);
    for (std::size_t i = 0; i < island.searchAreas.size(); ++i)
        places(scene, "SearchArea" + std::to_string(i), &search, island.searchAreas[i].centre,
               island.searchAreas[i].places, "Place");
    places(scene, "chaseStarts", nullptr, island.chaseStarts.empty() ? Vec3{} : island.chaseStarts.front(),
           island.chaseStarts, "ChaseStart");
    Object& goals = node(scene, "goalSets", nullptr);
    for (std::size_t i = 0; i < island.goalSets.size(); ++i)
        places(scene, "GoalSet" + std::to_string(i + 1), &goals,
               island.goalSets[i].empty() ? Vec3{} : island.goalSets[i].front(), island.goalSets[i], "Goal");

    Object& trails = node(scene, "obstacleCourses", nullptr);
    for (std::size_t c = 0; c < island.trailCourses.size(); ++c) {
        const auto& steps = island.trailCourses[c].steps;
        Object& course = node(scene, "TrailCourse" + std::to_string(c + 1), &trails, steps.front().position);
        int checkpoint = 0, jump = 0;
        for (const auto& step : steps) {
            if (step.kind == game::CourseStepKind::Checkpoint) {
                // A checkpoint's marker is child 0 of its child 0: it goes out once passed.
                Object& o = node(scene, "Checkpoint" + std::to_string(++checkpoint), &course, step.position);
                standingBox(o, kCheckpointSize, true);
                Object& ring = node(scene, "Ring", &o, step.position);
                look(ring, "ring");
                look(node(scene, "Marker", &ring, step.position + Vec3{0, kCheckpointSize.y, 0}), "marker");
            } else {
                Object& o = node(scene, "JumpObstacle" + std::to_string(++jump), &course, step.position);
                o.setRotation(Quat::euler(0, step.heading, 0));
                standingBox(o, kJumpSize, true);
                look(o, "log");
            }
        }
        course.setActive(false);
    }
    Object& touch = node(scene, "touchCourses", nullptr);
    for (std::size_t c = 0; c < island.touchCourses.size(); ++c)
        places(scene, "TouchCourse" + std::to_string(c + 1), &touch, island.touchCourses[c].front(),
               island.touchCourses[c], "Step", 1)
            .setActive(false);
    places(scene, "blitzPoints", nullptr, island.blitzPoints.empty() ? Vec3{} : island.blitzPoints.front(),
           island.blitzPoints, "BlitzPoint");

    // Enemy areas: a trigger volume and the wild animals that appear in it.
    Object& enemies = node(scene, "EnemyAreas", nullptr);
    for (const auto& area : island.enemyAreas) {
        Object& o = node(scene, area.name, &enemies, area.position);
        standingBox(o, area.size, true);
        for (std::size_t i = 0; i < area.spots.size(); ++i) {
            Object& animal = node(scene, "WildDino" + std::to_string(i + 1), &o, area.spots[i]);
            look(animal, "wild dinosaur");
            animal.add<Animation>();
            auto& idle = animal.add<game::RandomIdleScript>();
            idle.clips = {{"idle", 3.0f}, {"roar", 2.0f}, {"sniff", 2.5f}};
        }
        // The area switches its wild dinosaurs (its children) off at once and on while players are in it.
        o.add<game::EnemyArea>();
    }

    // The ferry lies moored at its west dock; the docks mark its crossing. Nothing sails it yet, so it
    // is a boat, not a ride: a ride (a trigger tagged "Ferry") holds whoever stands in it at its centre.
    Object& docks = node(scene, "FerryDocks", nullptr);
    node(scene, "FerryDockWest", &docks, island.ferry.from);
    node(scene, "FerryDockEast", &docks, island.ferry.to);
    Object& ferry = node(scene, "Ferry", nullptr, island.ferry.from);
    standingBox(ferry, island.ferry.size, false);
    look(ferry, "ferry");

    // Hiding areas 1..10 of missions with a friend.
    Object& hiding = node(scene, "hidingAreas", nullptr);
    for (std::size_t i = 0; i < island.hidingAreas.size(); ++i)
        places(scene, "HidingArea" + std::to_string(i + 1), &hiding, island.hidingAreas[i].centre,
               island.hidingAreas[i].places, "HidingPlace");

    // A small animal of the jungle that trots off to the first shelter when a player comes by.
    if (world.jungle && world.firstShelter) {
        Object& animal = node(scene, "Tarsus", nullptr, world.jungle->position() + Vec3{4, 0, 0});
        auto& agent = animal.add<NavMeshAgent>();
        agent.agent.speed = 2.5f;
        agent.agent.stoppingDistance = 3;
        auto& clips = animal.add<Animation>();
        clips.addClip("Tarsus", 0.8f);
        clips.addClip("Idle03", 2.0f);
        clips.defaultClip = "Idle03";
        auto& patter = animal.add<AudioSource>();
        patter.clip = makeClip("patter", 0.8f);
        patter.loop = true;
        look(animal, "tarsus");
        animal.add<game::PathFindingAnimal>().target = world.firstShelter;
        Object& volume = node(scene, "TarsusVolume", nullptr, world.jungle->position());
        volume.add<SphereCollider>().isTrigger = true;
        volume.get<SphereCollider>()->radius = kPresenceRadius;
        auto& presence = volume.add<game::TriggerOnPresence>();
        presence.enterSignals.receivers.push_back({animal.ref(), "UpdateDestination", 0});
    }
    return world;
}

// The world's templates: the avatars (registered here when the device has none yet) carry the world's
// scripts, and the joystick sizes itself.
void prepareTemplates(Device& device) {
    if (!device.templates().contains(game::findBreed(game::kFirstBreed)->templateName())) registerAvatarTemplates(device);
    for (game::BreedId id = game::kFirstBreed; id <= game::kLastBreed; ++id)
        if (const auto* breed = game::findBreed(id); breed && breed->defined())
            if (Object* avatar = device.templates().find(breed->templateName())) game::equipAvatarTemplate(*avatar);
    if (Object* joystick = device.templates().find(kJoystickTemplate))
        if (!joystick->get<game::JoystickSize>()) joystick->add<game::JoystickSize>();
}

}  // namespace

const Island* islandOf(Device& device) {
    auto& data = device.state<WorldData>();
    if (!data.read) {
        data.read = true;
        auto island = game::loadIsland(dataDir(device) / "island.json");
        if (island) data.island = std::make_shared<const Island>(std::move(island.value()));
        else data.error = island.error();
    }
    if (!data.island) device.log().error("The island could not be loaded: " + data.error);
    return data.island.get();
}

void buildMain1(Scene& scene) {
    Device& device = scene.device();
    prepareTemplates(device);

    // --- the island ---
    World world;
    if (const Island* island = islandOf(device)) {
        world = buildIsland(scene, *island);
    } else {
        // Without its data the world is a flat plain with a spawn point, so the screens still work.
        Object& ground = node(scene, "Terrain", nullptr);
        ground.setTag("Terrain");
        if (auto flat = Terrain::flat(2, 2, 100, {-50, 0, -50}))
            ground.add<TerrainComponent>().terrain = std::make_shared<const Terrain>(std::move(flat.value()));
        world.spawnPoint = &node(scene, "SpawnPoint", nullptr);
        world.spawnPoint->setTag("Spawnpoint1");
        Object& camera = node(scene, "Main Camera", nullptr, kCameraOffset);
        camera.setTag("MainCamera");
        camera.setRotation(Quat::euler(kCameraPitch, 0, 0));
        camera.add<Camera>();
    }

    // --- sounds found by tag ---
    Object& audio = node(scene, "Audio", nullptr);
    sound(scene, "AudioWood", &audio, "wood knock", 0.3f, "AudioWood");
    sound(scene, "AudioGameItemPickup", &audio, "pickup", 0.5f, "AudioGameItemPickup");
    sound(scene, "AudioItemPickup", &audio, "pickup 1", 0.5f, "AudioItemPickup");
    sound(scene, "AudioItemPickup2", &audio, "pickup 2", 0.5f, "AudioItemPickup2");
    sound(scene, "AudioItemPickup3", &audio, "pickup 3", 0.5f, "AudioItemPickup3");
    sound(scene, "AudioCoin1", &audio, "coin", 0.4f, "AudioCoin1");
    sound(scene, "AudioCoin2", &audio, "treasure", 0.8f, "AudioCoin2");
    sound(scene, "WinSmall", &audio, "win small", 1.0f, "WinSmall");
    sound(scene, "WinBig", &audio, "win big", 2.5f, "WinBig");
    auto& musicLoop = sound(scene, "musicLoop", &audio, "island theme", 95.0f);
    musicLoop.loop = true;
    auto& huntingMusic = sound(scene, "huntingMusic", &audio, "hunting theme", 60.0f);
    huntingMusic.loop = true;

    // --- the world manager: a scene view of its own, the same on every peer ---
    Object& managerObject = node(scene, "GameManager", nullptr);
    managerObject.setTag("ObservedGameController");
    managerObject.add<NetworkView>().assign(game::kWorldManagerView, kNoActor, false);
    auto& manager = managerObject.add<game::GameManager>();

    // The mission controller and the cages get their components from the missions and the cages.
    Object& questController = node(scene, "QuestController", nullptr);
    questController.setTag("QuestController");
    Object& cageController = node(scene, "CageController", nullptr);

    // --- the world screen ---
    Object& screenObject = node(scene, "GameController", nullptr);
    screenObject.setTag("GameController");
    auto& screen = screenObject.add<game::GameController>();
    auto& cameraSwitch = node(scene, "CameraSwitch", nullptr).add<game::CameraSwitch>();

    // Panel groups: group 1 is the heads-up display, moved out while a dialog or the quit question
    // is up.
    Object& transitions = node(scene, "transition", nullptr);
    auto& transition = transitions.add<game::GUITransition>();

    Object& uiRoot = node(scene, "uiRoot", nullptr);
    Object& hud = node(scene, "HudPanel", &uiRoot);
    auto& hudPanel = hud.add<PanelAnimation>();
    transition.group1.emplace_back(&hudPanel);

    // Health and experience bars: child 2 of each is its label.
    auto bar = [&](std::string_view name, Rect rect, Color colour) -> Object& {
        Object& o = scene.create(text(name), &hud);
        o.setTag(text(name));
        auto& slider = addWidget<Slider>(o, rect, kHudDepth);
        slider.color = colour;
        slider.setValueWithoutNotify(1);
        image(scene, "Background", &o, rect, "bar back", kHudDepth - 1);
        image(scene, "Icon", &o, {rect.x - 4, rect.y, rect.height, rect.height}, name == "HealthSlider" ? "heart" : "star",
              kHudDepth + 1);
        label(scene, "Label", &o, rect, "", 18, kHudDepth + 2);
        return o;
    };
    bar("HealthSlider", kHealthRect, Color::red());
    bar("XPSlider", kXpRect, Color::yellow());
    label(scene, "PlayerLevel", &hud, kLevelRect, "Level 0", 24).object().setTag("PlayerLevel");
    label(scene, "AttackLabel", &hud, kAttackRect, "", 20).object().setTag("AttackLabel");

    // The description line, typed out letter by letter.
    Label& description = label(scene, "descriptionLabel", &uiRoot, kDescriptionRect, "", 26);
    description.object().add<Typewriter>();
    screen.descriptionLabel = description.object().ref();

    Label& hint = label(scene, "firstMoveHint", &hud, kFirstMoveHintRect, kFirstMoveHint, 24);
    screen.firstMoveHint = hint.object().ref();

    // Action buttons, each raising the event of its name; the avatar finds them by tag. The speed-up
    // button's caption is the mode label, the hunting button's the hunting label.
    for (const ActionButton& a : kActionButtons) {
        Button& b = button(scene, text(a.name), &hud, a.rect, a.caption);
        b.object().setTag(text(a.name));
        b.object().add<game::ButtonAction>();
        Object* caption = b.object().child(0);
        if (a.name == "SpeedUpButton") caption->setTag("MoveModeLabel");
        if (a.name == "JumpButton") caption->setTag("HuntLabel");
    }

    // Chat: the input and its send button, found by tag.
    Object& chat = node(scene, "chatControls", &hud);
    Object& chatInput = scene.create("chatInput", &chat);
    chatInput.setTag("ChatInput");
    auto& input = addWidget<TextInput>(chatInput, kChatInputRect, kHudDepth);
    input.placeholder = "Say something...";
    input.characterLimit = 100;
    Button& send = button(scene, "Send", &chat, kSendRect, "Send");
    send.object().setTag("SendButton");
    send.object().add<game::ButtonAction>();

    // Screen controls.
    auto control = [&](std::string name, Rect rect, std::string_view caption, Object& target,
                       std::string_view component, std::string_view operation) -> Button& {
        Button& b = button(scene, std::move(name), &hud, rect, caption);
        b.bind(target.ref(), text(component), text(operation));
        return b;
    };
    control("photoButton", {1150, 650, 110, 50}, "Photo", screenObject, "GameController", "TakePhoto");
    control("quitButton", {1150, 590, 110, 50}, "Quit", screenObject, "GameController", "Quit");
    control("cameraButton", {1030, 650, 110, 50}, "Camera", cameraSwitch.object(), "CameraSwitch", "CameraChange");
    control("zoomInButton", {1030, 590, 52, 50}, "+", screenObject, "GameController", "ZoomIn");
    control("zoomOutButton", {1088, 590, 52, 50}, "-", screenObject, "GameController", "ZoomOut");
    control("rateButton", {1030, 530, 110, 50}, "Rate", screenObject, "RatingController", "ShowRatingDialog");

    // Debug widgets and the overlay of the key "q".
    for (std::size_t i = 0; i < std::size(kDebugTexts); ++i) {
        Label& l = label(scene, "debugWidget" + std::to_string(i + 1), &hud,
                         {980, 300 + 26 * static_cast<float>(i), 280, 24}, kDebugTexts[i], 16);
        screen.debugWidgets.emplace_back(&l.object());
    }
    Label& debug = label(scene, "debugLabel", &uiRoot, kDebugLabelRect, "", 18, kOverlayDepth, TextAlignment::Left);
    debug.object().setActive(false);
    manager.debugLabel = debug.object().ref();
    screen.keyHidden = label(scene, "keyHidden", &hud, {980, 404, 280, 24}, "Q: debug overlay", 16).object().ref();

    // The opponent's health bar, shown over the last opponent hit.
    Object& opponent = scene.create("opponentBar", &uiRoot);
    opponent.setTag("OtherPlayerHealth");
    addWidget<Image>(opponent, kOpponentBarRect, kFloatingDepth).sprite = "bar back";
    opponent.add<FollowTarget>();
    Object& opponentSlider = scene.create("Slider", &opponent);
    addWidget<Slider>(opponentSlider, kOpponentBarRect, kFloatingDepth + 1).color = Color::red();
    opponent.setActive(false);

    // Floating guidance: the locked area's sign (a button whose child 0 names the area), the rescue
    // and feed buttons over the selected cage, the place label and the vet's label.
    Button& areaSign = button(scene, "areaLabel", &uiRoot, {0, 0, 200, 60}, "", kFloatingDepth);
    areaSign.object().add<FollowTarget>();
    areaSign.bind(screenObject.ref(), "LevelController", "LockedAreaClicked");
    areaSign.object().setActive(false);
    Button& rescue = button(scene, "rescueButton", &uiRoot, {0, 0, 160, 60}, kRescueCaption, kFloatingDepth);
    rescue.object().add<FollowTarget>();
    rescue.bind(cageController.ref(), "CageController", "RescuePressed");
    image(scene, "Icon", &rescue.object(), {0, 0, 40, 40}, "key", kFloatingDepth + 1);
    image(scene, "Frame", &rescue.object(), {0, 0, 160, 60}, "frame", kFloatingDepth - 1);
    label(scene, "Hint", &rescue.object(), {0, -40, 240, 30}, kRescueHint, 18, kFloatingDepth + 1);
    rescue.object().setActive(false);
    Button& feed = button(scene, "feedButton", &uiRoot, {0, 0, 160, 60}, kFeedCaption, kFloatingDepth);
    feed.object().add<FollowTarget>();
    feed.bind(questController.ref(), "QuestController", "Type7_PressedEat");
    feed.object().child(0)->setName("feedButtonLabel");
    feed.object().setActive(false);
    Label& place = label(scene, "placeLabel", &uiRoot, {0, 0, 220, 40}, "", 24, kFloatingDepth);
    place.object().add<FollowTarget>();
    place.object().setActive(false);
    Label& vetLabel = label(scene, "vetLabel", &uiRoot, {0, 0, 220, 40}, kVetName, 24, kFloatingDepth);
    vetLabel.object().add<FollowTarget>().target = world.vet;
    vetLabel.object().setActive(false);

    // The mission display the mission controller drives.
    Object& missionHud = node(scene, "missionHud", &hud);
    // The quit-mission button belongs to the mission display, so it is on screen while a mission runs.
    button(scene, "quitMissionButton", &missionHud, {1150, 530, 110, 50}, "End")
        .bind(questController.ref(), "QuestController", "ForceEndQuest");
    label(scene, "timerLabel", &missionHud, kTimerRect, "", 32).setEnabled(false);
    image(scene, "timerSprite", &missionHud, {kTimerRect.x - 48, kTimerRect.y, 44, 44}, "clock").setEnabled(false);
    missionHud.setActive(false);
    Object& findPanel = node(scene, "findPanel", &hud);
    for (std::size_t k = 1; k <= kItemKinds; ++k)
        image(scene, "FindImage" + std::to_string(k), &findPanel,
              {kFindPanelRect.x + 36 * static_cast<float>(k - 1), kFindPanelRect.y, 34, 34}, "item " + std::to_string(k))
            .object()
            .setActive(false);
    Object& foodPictures = node(scene, "foodPictures", &hud);
    for (std::size_t k = 1; k <= kFoodPictures; ++k)
        image(scene, "FoodPicture" + std::to_string(k), &foodPictures, {1040, 230, 60, 60}, "food " + std::to_string(k))
            .object()
            .setActive(false);
    // The feeding bar comes and goes with the feed button, which the feeding mission brings to its cage.
    Object& feedBar = scene.create("feedProgress", &feed.object());
    addWidget<Slider>(feedBar, kFeedProgressRect, kHudDepth).color = Color::green();
    Object& touchMarker = scene.create("touchMarker", &uiRoot);
    addWidget<Button>(touchMarker, {0, 0, 120, 120}, kFloatingDepth);
    touchMarker.add<FollowTarget>();
    label(scene, "Caption", &touchMarker, {0, -50, 260, 30}, "", 20, kFloatingDepth + 1);
    touchMarker.get<Button>()->bind(questController.ref(), "QuestController", "Type4_Touched");
    touchMarker.setActive(false);
    label(scene, "firstMissionHint", &hud, kFirstMissionHintRect, "Visit Dive ziz Iruro for your first mission!", 22)
        .object()
        .setActive(false);
    Object& skipTo = scene.create("skipToInput", &hud);
    addWidget<TextInput>(skipTo, {20, 80, 120, 36}, kHudDepth).placeholder = "Mission";
    skipTo.setActive(false);

    // The coin pop-up of the level controller.
    PanelAnimation* popups[2] = {};
    for (int i = 0; i < 2; ++i) {
        Object& panel = node(scene, i == 0 ? "popupPanel" : "popupPanel2", &uiRoot);
        addWidget<Image>(panel, kPopupRect, kOverlayDepth).sprite = "coins";
        popups[i] = &panel.add<PanelAnimation>();
        popups[i]->setOut();
    }
    Label& amount = label(scene, "amountLabel", &popups[0]->object(), kPopupRect, "", 32, kOverlayDepth + 1);

    // The red flash when hurt: two panels that slide in from the sides.
    for (int side = 0; side < 2; ++side) {
        Object& flash = node(scene, side == 0 ? "hurtFlashLeft" : "hurtFlashRight", &uiRoot);
        auto& img = addWidget<Image>(flash, {side == 0 ? 0.0f : kCanvasWidth - 160, 0, 160, kCanvasHeight}, kFlashDepth);
        img.sprite = "hurt";
        img.color = {1, 0, 0, 0.5f};
        auto& panel = flash.add<PanelAnimation>();
        panel.outOffset = {side == 0 ? -160.0f : 160.0f, 0};
        panel.inSeconds = 0.1f;
        panel.outSeconds = 0.3f;
        panel.setOut();
        screen.hurtWidgets.emplace_back(&flash);
    }

    // The quit question, over everything but the dialog box.
    Object& quit = node(scene, "quitOverlay", nullptr);
    addWidget<Image>(quit, kQuitOverlayRect, kOverlayDepth).sprite = "panel";
    label(scene, "Question", &quit, {kQuitOverlayRect.x, 380, kQuitOverlayRect.width, 50}, kQuitQuestion, 30, kOverlayDepth + 1);
    button(scene, "quitYesButton", &quit, {440, 280, 180, 60}, "Yes", kOverlayDepth + 1)
        .bind(screenObject.ref(), "GameController", "ActuallyQuit");
    Button& stay = button(scene, "quitNoButton", &quit, {660, 280, 180, 60}, "No", kOverlayDepth + 1);
    auto& quitPanel = quit.add<PanelAnimation>();
    stay.bind(quit.ref(), "PanelAnimation", "PlayOut");
    stay.bind(transitions.ref(), "GUITransition", "In1");
    quitPanel.setOut();

    // The journal: its button fills the story so far into the panel that opens.
    Object& journal = node(scene, "journalPanel", &uiRoot);
    addWidget<Image>(journal, kJournalRect, kOverlayDepth).sprite = "journal";
    auto& journalMove = journal.add<PanelAnimation>();
    journalMove.setOut();
    auto& journalLabel = label(scene, "journalLabel", &journal, {kJournalRect.x + 20, kJournalRect.y + 60,
                                                                 kJournalRect.width - 40, kJournalRect.height - 80},
                               "", 20, kOverlayDepth + 1, TextAlignment::Left);
    auto& story = journal.add<game::StoryScript>();
    story.journalLabel = Ref<Label>(&journalLabel);
    Button& closeJournal = button(scene, "closeJournalButton", &journal,
                                  {kJournalRect.x + kJournalRect.width - 130, kJournalRect.y + 10, 110, 44}, "Close",
                                  kOverlayDepth + 1);
    closeJournal.bind(journal.ref(), "PanelAnimation", "PlayOut");
    Button& journalButton = button(scene, "journalButton", &hud, {1030, 470, 110, 50}, "Journal");
    journalButton.bind(journal.ref(), "StoryScript", "InitScript");
    journalButton.bind(journal.ref(), "PanelAnimation", "PlayIn");

    // --- the dialog box, also tagged "GameController" (after the world screen, which is found first) ---
    game::DialogLayout dialog = game::buildDialogBox(scene);
    dialog.root->setTag("GameController");
    dialog.box->questController = questController.ref();
    const Ref<Object> box = dialog.root->ref();
    dialog.setCaption(0, "Start");
    dialog.button(0).bind(questController.ref(), "QuestController", "BeginQuest");
    for (int closes : {1, 2, 4, 5, 9, 11, 12, 14, 16, 17, 18}) dialog.button(closes).bind(box, "DialogBox", "DialogHide");
    // Once the story is done, the "Missions" dialog's one button offers a random mission instead.
    dialog.setCaption(kRandomMissionButton, "Random Mission");
    dialog.button(kRandomMissionButton).bind(questController.ref(), "QuestController", "RandomQuest");
    screen.dialogBox = box;

    // --- the story's unlocks, beside the world screen where the mission controller finds them ---
    // Fields are set before it is attached: it lowers the bought lands' barriers as it wakes.
    auto levels = std::make_unique<game::LevelController>();
    levels->arcticBarrier = world.arcticBarrier;
    levels->volcanoBarrier = world.volcanoBarrier;
    levels->rockyBarrier = world.rockyBarrier;
    levels->dialogBox = Ref<game::DialogBox>(dialog.box);
    levels->clickSound = &sound(scene, "clickSound", &screenObject, "sign tap", 0.2f);
    levels->areaSign = areaSign.object().ref();
    levels->popupPanel = popups[0];
    levels->popupPanel2 = popups[1];
    levels->amountLabel = &amount;
    levels->cages = cageController.ref();
    levels->coinSound = &sound(scene, "coinSound", &screenObject, "coins won", 0.8f);
    levels->successSound = &sound(scene, "unlockSuccessSound", &screenObject, "unlock jingle", 3.0f);
    levels->music = &musicLoop;
    screenObject.attach(std::move(levels));

    // The rating prompt counts world starts; its dialog's buttons rate now, never, or later.
    auto& rating = screenObject.add<game::RatingController>();
    rating.dialogBox = Ref<game::DialogBox>(dialog.box);
    // Buttons 3 and 4 also answer a friend's mission request ("Yes", "No"), button 5 a name that was
    // accepted ("OK"): the rating captions show on the rating dialog only.
    dialog.box->setKindCaption(game::DialogKind::Rating, kRateNowButton, "Rate Now");
    dialog.button(kRateNowButton).bind(screenObject.ref(), "RatingController", "RateNow");
    dialog.button(kRateNowButton).bind(box, "DialogBox", "DialogHide");
    dialog.box->setKindCaption(game::DialogKind::Rating, kRateNeverButton, "Never");
    dialog.button(kRateNeverButton).bind(screenObject.ref(), "RatingController", "RateNever");
    dialog.box->setKindCaption(game::DialogKind::Rating, kRateLaterButton, "Later");

    // --- wiring ---
    screen.eatSound = &sound(scene, "eatSound", &screenObject, "munch", 1.0f);
    screen.shutterSound = &sound(scene, "shutterSound", &screenObject, "shutter", 0.4f);
    screen.uiRoot = uiRoot.ref();
    screen.quitOverlay = quit.ref();
    screen.transition = transitions.ref();

    for (game::BreedId id = game::kFirstBreed; id <= game::kLastBreed; ++id)
        if (const auto* breed = game::findBreed(id); breed && breed->defined())
            manager.avatarTemplates[static_cast<std::size_t>(id - 1)] = text(breed->templateName());
    manager.spawnPoint = world.spawnPoint;
    manager.musicLoop = &musicLoop;
    manager.huntingMusic = &huntingMusic;
    manager.areaLabel = areaSign.object().ref();
    manager.rescueButton = rescue.object().ref();
    manager.feedButton = feed.object().ref();
    manager.placeLabel = place.object().ref();
    manager.vetLabel = vetLabel.object().ref();
    manager.arcticBarrier = world.arcticBarrier;
    manager.rockyBarrier = world.rockyBarrier;
    manager.rockyBarrier2 = world.rockyBarrier2;
    manager.volcanoBarrier = world.volcanoBarrier;
    manager.volcanoBarrier2 = world.volcanoBarrier2;
    manager.missionGiver = world.missionGiver;
    manager.vet = world.vet;
    manager.jungle = world.jungle;
    manager.firstShelter = world.firstShelter;
    manager.oldBeach = world.oldBeach;
    manager.questController = questController.ref();
    manager.cageController = cageController.ref();
    manager.seaSurface = world.sea;
    // Offline there is no one to chat with or to hunt: the chat's controls and the hunting button go.
    manager.onlineOnlyObjects = {chat.ref(), Ref<Object>(scene.findIncludingInactive("JumpButton"))};
    manager.stegosaurusStatue = world.statue;

    // The missions: their controller on the "QuestController" object and the two givers; the
    // objectives they set up; the wallet that pays them; the hunting powers and experience.
    addMissionController(scene);
    addObjectives(scene);
    addWallet(scene);
    addCombat(scene);
    // Playing together: chat, the player list and friends, missions with a friend.
    addSocial(scene, SocialWiring{&managerObject, &hud, &uiRoot, &transitions, &questController, &screenObject, &dialog});
    story.missionTable = Ref<game::QuestParameters>(questController.get<game::QuestParameters>());
    // The rescue cages, then the introduction that shows them to a newcomer.
    addCages(scene);
    addFlyOver(scene);
    // Only a newcomer on the first pass is told how to walk.
    screenObject.add<game::FirstPass>().firstPassHints = {hint.object().ref()};
}

}  // namespace fw::scenes
