// What an editor would store for the objectives of "Main1": the templates of the mission objects
// and the scripts on the objects the world scene built, by the names it gave them.

#include "scenes/objectives_setup.h"

#include <memory>
#include <string>
#include <string_view>

#include "missions/objective_scripts.h"
#include "missions/quest_controller.h"
#include "missions/quest_objectives.h"
#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/templates.h"
#include "platform/engine/ui.h"
#include "scenekit/effects.h"

namespace fw::scenes {

using namespace platform;

namespace {

// Bindings name their target class as text, so this must match the controller's class name.
constexpr std::string_view kControllerClass = "QuestController";

// The numbered names count from 1 with no padding: "PickupEffect1", "FindItem19".
constexpr std::string_view kPickupEffect = "PickupEffect";  // 1 to 3
constexpr std::string_view kItem = "FindItem";              // 1 to 19
constexpr std::string_view kChaser = "Chaser";              // 1 to 6
constexpr std::string_view kCoin = "BlitzCoin";  // its copies are "BlitzCoin(Clone)": the blitz counts them as coins
constexpr std::string_view kTreasure = "BlitzTreasure";
constexpr std::string_view kTargetEffect = "TouchTargetEffect";
constexpr std::string_view kTouchReward = "TouchReward";  // 1 to 3

constexpr float kItemRadius = 1.5f;
constexpr float kCoinRadius = 1.2f;
constexpr Vec3 kChaserSize{1.0f, 1.2f, 1.6f};
constexpr float kChaserRunLength = 0.6f;
constexpr float kChaserStoppingDistance = 0.5f;

// Both the registration and the later lookup build names here, which keeps the two in step: base
// "Chaser" and n 6 give "Chaser6".
std::string numberedName(std::string_view base, std::size_t n) { return std::string(base) + std::to_string(n); }

void look(Object& o, std::string texture) { o.add<Renderer>().texture = std::move(texture); }

// A spent effect removes itself.
Object& effectTemplate(TemplateLibrary& templates, std::string name, std::string texture) {
    Object& o = templates.create(std::move(name));
    o.add<ParticleEmitter>().emitting = true;
    o.add<game::DestroyEffect>();
    look(o, std::move(texture));
    return o;
}

// Looks each effect up before creating it, so a later call returns the templates already
// registered. Effect i lands at index i - 1.
std::vector<Ref<Object>> pickupEffects(TemplateLibrary& templates) {
    std::vector<Ref<Object>> effects;
    for (std::size_t i = 1; i <= game::kPickupEffects; ++i) {
        const std::string name = numberedName(kPickupEffect, i);
        Object* effect = templates.find(name);
        if (!effect) effect = &effectTemplate(templates, name, "sparkle " + std::to_string(i));
        effects.emplace_back(effect);
    }
    return effects;
}

// The centre is raised by the radius so that the sphere stands on the object's origin instead of
// being half below it: radius 1.5 reaches from y 0 to y 3. As a trigger it reports contact without
// blocking movement.
SphereCollider& triggerSphere(Object& o, float radius) {
    auto& sphere = o.add<SphereCollider>();
    sphere.setRadius(radius);
    sphere.center = {0, radius, 0};
    sphere.isTrigger = true;
    return sphere;
}

// Each template is created only when its name is not yet in the library, so running this again
// leaves existing ones untouched, including any changes made to them. The pickup effects come
// first because items, chasers, coins and treasures all store references to them.
void registerTemplates(TemplateLibrary& templates) {
    const std::vector<Ref<Object>> effects = pickupEffects(templates);

    for (std::size_t k = 1; k <= static_cast<std::size_t>(game::kLastItemKind); ++k) {
        const std::string name = numberedName(kItem, k);
        if (templates.contains(name)) continue;
        Object& item = templates.create(name);
        item.setTag("FindObject");
        triggerSphere(item, kItemRadius);
        look(item, "item " + std::to_string(k));
        item.add<game::FindObjectCollision>().effectTemplates = effects;
    }

    for (std::size_t k = 1; k <= static_cast<std::size_t>(game::kLastChaserKind); ++k) {
        const std::string name = numberedName(kChaser, k);
        if (templates.contains(name)) continue;
        Object& chaser = templates.create(name);
        auto& box = chaser.add<BoxCollider>();
        box.size = kChaserSize;
        // Half the height, for the same reason as the spheres: a 1.2 high box centred at 0.6 spans
        // y 0 to 1.2.
        box.center = {0, kChaserSize.y / 2, 0};
        box.isTrigger = true;
        chaser.add<NavMeshAgent>().agent.stoppingDistance = kChaserStoppingDistance;
        auto& animation = chaser.add<Animation>();
        // The clip is registered under the very name that defaultClip uses; the two must stay
        // equal for the default to be found.
        animation.addClip(std::string(game::kChaserRunClip), kChaserRunLength);
        animation.defaultClip = std::string(game::kChaserRunClip);
        look(chaser, "compsognathus " + std::to_string(k));
        chaser.add<game::ChaseObjectCollision>().effectTemplates = effects;
    }

    // Coin and treasure differ only in name and texture; radius, collision script and effects are
    // shared.
    for (auto [name, texture] : {std::pair{kCoin, "coin"}, std::pair{kTreasure, "treasure"}}) {
        if (templates.contains(name)) continue;
        Object& o = templates.create(std::string(name));
        triggerSphere(o, kCoinRadius);
        look(o, texture);
        o.add<game::BlitzCollision>().effectTemplates = effects;
    }

    // Built by hand instead of through effectTemplate, because that would add DestroyEffect and
    // the glow would then remove itself.
    if (!templates.contains(kTargetEffect)) {
        Object& target = templates.create(std::string(kTargetEffect));
        target.add<ParticleEmitter>().emitting = true;
        look(target, "target glow");
    }
    for (std::size_t k = 1; k <= static_cast<std::size_t>(game::kLastTouchReward); ++k)
        if (!templates.contains(numberedName(kTouchReward, k)))
            effectTemplate(templates, numberedName(kTouchReward, k), "reward " + std::to_string(k));
}

// Template k goes to index k - 1, so "FindItem5" is entry 4. A name that is not found still adds
// an empty Ref, which keeps the later entries at their proper index.
template <typename List>
List numberedTemplates(const TemplateLibrary& templates, std::string_view base, std::int32_t count) {
    List list;
    for (std::int32_t k = 1; k <= count; ++k)
        list.emplace_back(templates.find(numberedName(base, static_cast<std::size_t>(k))));
    return list;
}

// Null both when the object is absent and when it lacks a T, so callers need a single check.
template <typename T>
T* componentNamed(Scene& scene, std::string_view name) {
    Object* o = scene.findIncludingInactive(name);
    return o ? o->get<T>() : nullptr;
}

}  // namespace

// Can be repeated on the same scene: the template fields are simply pointed again, while the
// objectives, the bar's binding and the scripts are added only where they are lacking.
void addObjectives(Scene& main1) {
    Object* holder = main1.findWithTag(game::kMissionControllerTag);
    game::QuestController* controller = holder ? holder->get<game::QuestController>() : nullptr;
    if (!controller) {
        main1.device().log().error("No mission controller in the scene: the objectives are not set up.");
        return;
    }

    // The library belongs to the device, not to the scene, hence the checks for templates that are
    // already there.
    TemplateLibrary& templates = main1.device().templates();
    registerTemplates(templates);
    // Must follow registerTemplates, since the lookup does not create anything and would fill the
    // lists with empty references.
    controller->itemTemplates = numberedTemplates<std::vector<Ref<Object>>>(templates, kItem, game::kLastItemKind);
    controller->chaserTemplates =
        numberedTemplates<std::vector<Ref<Object>>>(templates, kChaser, game::kLastChaserKind);
    controller->coinTemplate = Ref<Object>(templates.find(kCoin));
    controller->treasureTemplate = Ref<Object>(templates.find(kTreasure));
    controller->targetEffectTemplate = Ref<Object>(templates.find(kTargetEffect));
    controller->rewardTemplates =
        numberedTemplates<std::vector<Ref<Object>>>(templates, kTouchReward, game::kLastTouchReward);

    // Lives on the same object as the controller. Its missionController is set before attaching,
    // so the component never sits on the object without it.
    if (!holder->get<game::QuestObjectives>()) {
        auto objectives = std::make_unique<game::QuestObjectives>();
        objectives->missionController = Ref<game::QuestController>(controller);
        holder->attach(std::move(objectives));
    }

    // The feeding bar reports its value to the mission controller, which ends the feeding once full.
    if (auto* bar = componentNamed<Slider>(main1, "feedProgress")) {
        // Looks through the existing bindings by operation name alone, not by target. Without this
        // check a second call would bind the bar twice and each change of value would be reported
        // twice.
        bool bound = false;
        for (const Binding& b : bar->onChange) bound = bound || b.operation == "Type7_CheckValue";
        if (!bound) bar->onChange.push_back({holder->ref(), std::string(kControllerClass), "Type7_CheckValue", {}, false});
    }

    // The trails' checkpoints and jump obstacles.
    if (controller->obstacleCourses)
        for (std::size_t c = 0; c < controller->obstacleCourses->childCount(); ++c) {
            // Two levels deep: the holder's children are the courses, and a course's direct
            // children are its steps. Anything nested deeper gets no script.
            Object* course = controller->obstacleCourses->child(c);
            for (std::size_t i = 0; i < course->childCount(); ++i) {
                Object* step = course->child(i);
                // Steps are told apart by the start of their name, so "Checkpoint3" counts as a
                // checkpoint. One that already has its script falls through to the second test,
                // fails that prefix and is left as it is.
                if (step->name().starts_with("Checkpoint") && !step->get<game::ObstaclePathCollision>())
                    step->add<game::ObstaclePathCollision>();
                else if (step->name().starts_with("JumpObstacle") && !step->get<game::JumpObstacleCollision>())
                    step->add<game::JumpObstacleCollision>();
            }
        }

    // Here names do not matter: each direct child of "FoodAreas" gets the script unless it has
    // one.
    if (Object* food = main1.findIncludingInactive("FoodAreas"))
        for (std::size_t i = 0; i < food->childCount(); ++i)
            if (!food->child(i)->get<game::FoodCollision>()) food->child(i)->add<game::FoodCollision>();
}

}  // namespace fw::scenes
