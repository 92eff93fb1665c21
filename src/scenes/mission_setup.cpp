// What an editor would store for the missions of "Main1": the controller's fields point at the
// mission display, the places, courses and panels the world scene built, by the names it gave them.

#include "scenes/mission_setup.h"

#include <memory>
#include <string>
#include <string_view>

#include "gamekit/dialog_box.h"
#include "gamekit/gui_transition.h"
#include "missions/daily_restrictions.h"
#include "missions/quest_analytics.h"
#include "missions/quest_collider.h"
#include "missions/quest_controller.h"
#include "missions/quest_parameters.h"
#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/ui.h"
#include "world/game_controller.h"
#include "world/game_manager.h"

namespace fw::scenes {

using namespace platform;

namespace {

// The first component of type T anywhere in the scene, active or not.
template <typename T>
T* anyComponent(const Scene& scene) {
    // Matches derived types too, because of the cast. When the scene holds several of T, the first
    // in the order of scene.components() wins and the rest are ignored; with none the result is
    // null.
    for (Component* c : scene.components())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

// A name the scene lacks gives an empty Ref and no log entry, so a renamed object shows up only as
// an unset field.
Ref<Object> named(const Scene& scene, std::string_view name) { return Ref<Object>(scene.findIncludingInactive(name)); }

// An absent object and an object without a T both end as the same empty Ref.
template <typename T>
Ref<T> componentOf(const Scene& scene, std::string_view name) {
    Object* o = scene.findIncludingInactive(name);
    return Ref<T>(o ? o->get<T>() : nullptr);
}

// Keeps the children's order, so child i of the holder is entry i of the list. An empty holder
// gives an empty list.
std::vector<Ref<Object>> childrenOf(const Ref<Object>& holder) {
    std::vector<Ref<Object>> out;
    if (holder)
        for (std::size_t i = 0; i < holder->childCount(); ++i) out.emplace_back(holder->child(i));
    return out;
}

// The source sits on a new child object of its own, so several sounds can hang under one parent,
// each with its own clip.
Ref<AudioSource> missionSound(Scene& scene, Object& parent, std::string name, std::string clip, float seconds) {
    Object& o = scene.create(std::move(name), &parent);
    auto& source = o.add<AudioSource>();
    source.clip = makeClip(std::move(clip), seconds);
    return Ref<AudioSource>(&source);
}

}  // namespace

// Call it once per scene: the table, counter and analytics are reused when present, but the
// controller, its three sounds and the givers' triggers are added on each call.
void addMissionController(Scene& scene) {
    Object* holder = scene.findWithTag("QuestController");
    if (!holder) {
        scene.device().log().error("No object tagged QuestController: the missions are not set up.");
        return;
    }

    // A table already on the holder is kept with whatever it contains; the same goes for the
    // counter and the analytics below.
    auto* table = holder->get<game::QuestParameters>();
    if (!table) table = &holder->add<game::QuestParameters>();
    auto* counter = holder->get<game::DailyRestrictions>();
    if (!counter) counter = &holder->add<game::DailyRestrictions>();
    if (!holder->get<game::QuestAnalytics>()) holder->add<game::QuestAnalytics>();

    // May be null. The controller and both givers' triggers are handed this same box.
    auto* dialogBox = anyComponent<game::DialogBox>(scene);
    Ref<Object> mainGiver = named(scene, game::kMainGiverObject);
    Ref<Object> vet = named(scene, game::kVetObject);

    // Fields are set before the controller is attached: it reads them as soon as it wakes.
    auto controller = std::make_unique<game::QuestController>();
    // The reference stays good after the unique_ptr is moved into attach, since the move passes on
    // ownership and leaves the object where it is. The givers' loop at the end relies on this.
    game::QuestController& c = *controller;
    // Found by class name rather than by type; the field takes the object that carries the
    // component, not the component itself.
    if (Component* wallet = scene.findComponentByClass("HorseShoeController", true)) c.wallet = Ref<Object>(&wallet->object());
    c.dialogBox = Ref<game::DialogBox>(dialogBox);
    c.worldSession = Ref<game::GameManager>(anyComponent<game::GameManager>(scene));
    c.skipToInput = componentOf<TextInput>(scene, "skipToInput");
    c.searchAreas = childrenOf(named(scene, "searchAreas"));
    // A giver that is missing or has no collider is skipped, so the list has zero to two entries.
    // With the main giver absent the vet's trigger moves to index 0, so an index does not identify
    // a giver.
    for (const Ref<Object>& giver : {mainGiver, vet})
        if (giver)
            if (auto* trigger = giver->get<Collider>()) c.giverTriggers.emplace_back(trigger);
    c.timerLabel = componentOf<Label>(scene, "timerLabel");
    c.timerSprite = componentOf<Image>(scene, "timerSprite");
    c.gameController = Ref<game::GameController>(anyComponent<game::GameController>(scene));
    c.obstacleCourses = named(scene, "obstacleCourses");
    c.touchCourses = named(scene, "touchCourses");
    c.missionHud = named(scene, "missionHud");
    c.chaseStarts = named(scene, "chaseStarts");
    c.goalSets = childrenOf(named(scene, "goalSets"));
    c.missionTable = Ref<game::QuestParameters>(table);
    c.dialogSound = missionSound(scene, *holder, "dialogSound", "giver chime", 0.8f);
    c.successSound = missionSound(scene, *holder, "successSound", "mission success", 2.0f);
    c.failSound = missionSound(scene, *holder, "failSound", "mission failed", 1.5f);
    c.eatSound = componentOf<AudioSource>(scene, "eatSound");
    c.dailyCounter = Ref<game::DailyRestrictions>(counter);
    c.findPanel = named(scene, "findPanel");
    c.touchMarker = named(scene, "touchMarker");
    // The holder itself, which is certain to carry QuestAnalytics by now.
    c.analyticsReceiver = holder->ref();
    c.firstMissionHint = named(scene, "firstMissionHint");
    c.cageController = named(scene, "CageController");
    c.transition = Ref<game::GUITransition>(anyComponent<game::GUITransition>(scene));
    c.blitzPoints = named(scene, "blitzPoints");
    c.feedButtonLabel = componentOf<Label>(scene, "feedButtonLabel");
    c.feedProgress = componentOf<Slider>(scene, "feedProgress");
    c.foodPictures = named(scene, "foodPictures");
    // From here on the local pointer is null; use c.
    holder->attach(std::move(controller));

    // A controller already set on the box is left alone.
    if (dialogBox && !dialogBox->questController) dialogBox->questController = holder->ref();

    // A missing giver is logged and passed over, so the other one still gets its trigger.
    for (const Ref<Object>& giver : {mainGiver, vet}) {
        if (!giver) {
            scene.device().log().error("A mission giver's trigger is missing from the scene.");
            continue;
        }
        // Filled in before it is attached, in the same order as the controller.
        auto trigger = std::make_unique<game::QuestCollider>();
        trigger->missionController = Ref<game::QuestController>(&c);
        trigger->missionTable = Ref<game::QuestParameters>(table);
        trigger->triggerSound = Ref<AudioSource>(giver->get<AudioSource>());
        trigger->dialogBox = Ref<game::DialogBox>(dialogBox);
        giver->attach(std::move(trigger));
    }
}

}  // namespace fw::scenes
