// Every scene the game ships, loaded as the game loads it: each button, slider and text-input binding
// reaches a component with that operation, each scene reference that the game speaks to by name holds
// the component it is spoken to as, and starting the scene makes no call by name that finds nothing.
// A binding to nothing would otherwise only show as a log line when a player presses it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/device.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "profile/device_profile.h"
#include "scenes/game.h"
#include "gamekit/game_state.h"

namespace fw::scenes {
namespace {

using platform::Binding;
using platform::Component;
using platform::Device;
using platform::Object;

// Scene references that the game calls by name, with the component each must hold.
struct NamedReference {
    std::string_view owner;
    std::string_view field;
    std::string_view holds;
};
constexpr NamedReference kNamedReferences[] = {
    {"QuestController", "cageController", "CageController"},
    {"QuestController", "levelController", "LevelController"},
    {"QuestController", "wallet", "HorseShoeController"},
    {"GameManager", "questController", "QuestController"},
    {"GameManager", "cageController", "CageController"},
    {"FlyOverCamera", "cages", "CageController"},
    {"MenuController", "cageDisplay", "CageMenu"},
    {"MenuController", "shop", "BuyHorses"},
    {"BuyHorses", "cageDisplay", "CageMenu"},
    {"BuyHorses", "menu", "MenuController"},
    {"LevelController", "cages", "CageController"},
};

// Log lines of a call by name that reached nothing.
constexpr std::string_view kMissedCalls[] = {"has no operation", "couldn't be called", "found no", "has no target",
                                             " not called.", "Nothing on the mission controller counts"};

std::string describeBinding(const Object& on, const Binding& b) {
    return on.name() + " -> " + (b.target ? b.target->name() : std::string("(nothing)")) + " " + b.component + "." +
           b.operation;
}

// Empty when the binding reaches an operation; else what is wrong.
std::string checkBinding(const Binding& b) {
    if (!b.target) return "no target";
    if (b.component.empty()) {
        for (const auto& c : b.target->components())
            if (c->hasOperation(b.operation)) return {};
        return "no component of the target has the operation";
    }
    Component* c = b.target->getByClass(b.component);
    if (!c) return "the target has no " + b.component;
    if (!c->hasOperation(b.operation)) return b.component + " has no such operation";
    return {};
}

std::vector<std::string> sceneNames() {
    Device d;
    installGame(d);
    std::vector<std::string> names;
    for (int i = 0; static_cast<std::size_t>(i) < d.catalog().size(); ++i) names.push_back(*d.catalog().nameAt(i));
    return names;
}

// The scene loaded as a returning player on their way offline meets it, and played `frames` frames
// (a start-up scene may have moved on by then: the scene it led to is checked as well).
std::unique_ptr<Device> loaded(const std::string& scene, bool introSeen, int frames = 1) {
    auto d = std::make_unique<Device>();
    installGame(*d);
    game::Profile profile = game::profileOf(*d);
    profile.setInt("HorseBreed", 1);
    profile.setInt("CurrentQuest", 5);
    profile.setInt("MaxQuests", 60);
    profile.setText("PlayerName", "Rex");
    if (introSeen) profile.setInt("IntroCagesShown", 1);
    d->state<game::GameState>().OfflinePlay = true;
    d->loadScene(scene);
    for (int i = 0; i < frames; ++i) d->advance(platform::kFixedStepMicros);
    return d;
}

TEST(SceneBindings, TheCatalogueHoldsEveryScene) {
    const std::vector<std::string> names = sceneNames();
    for (std::string_view scene : {"Initialise", "StoryIntro", "Connect", "Main1", "Respawn", "Respawning"})
        EXPECT_NE(std::find(names.begin(), names.end(), scene), names.end()) << scene;
}

TEST(SceneBindings, EveryControlReachesAnOperation) {
    for (const std::string& name : sceneNames()) {
        auto d = loaded(name, true);
        std::size_t checked = 0;
        for (Component* c : d->activeScene()->components()) {
            std::vector<const std::vector<Binding>*> lists;
            if (auto* b = dynamic_cast<platform::Button*>(c)) lists.push_back(&b->onClick);
            if (auto* s = dynamic_cast<platform::Slider*>(c)) lists.push_back(&s->onChange);
            if (auto* t = dynamic_cast<platform::TextInput*>(c)) {
                lists.push_back(&t->onChange);
                lists.push_back(&t->onSubmit);
            }
            for (const auto* list : lists)
                for (const Binding& b : *list) {
                    ++checked;
                    const std::string fault = checkBinding(b);
                    if (fault.empty()) continue;
                    ADD_FAILURE() << name << ": " << describeBinding(c->object(), b) << ": " << fault;
                }
        }
        if (name == "StoryIntro" || name == "Connect" || name == "Main1") {
            EXPECT_GT(checked, 0u) << name;
        }
    }
}

TEST(SceneBindings, ReferencesSpokenToByNameHoldTheirComponent) {
    for (const std::string& name : sceneNames()) {
        auto d = loaded(name, true);
        for (Component* c : d->activeScene()->components())
            for (const NamedReference& r : kNamedReferences) {
                if (c->className() != r.owner) continue;
                const platform::FieldEntry* field = d->operationsFor(*c).field(r.field);
                ASSERT_TRUE(field && field->object) << r.owner << "." << r.field << " is not published";
                Object* held = field->object(*c);
                ASSERT_TRUE(held) << name << ": " << r.owner << "." << r.field << " is not set";
                EXPECT_TRUE(held->getByClass(r.holds)) << name << ": " << r.owner << "." << r.field << " holds no "
                                                       << r.holds;
            }
    }
}

TEST(SceneBindings, StartingASceneCallsNothingThatIsMissing) {
    for (const std::string& name : sceneNames())
        for (bool introSeen : {false, true}) {
            auto d = loaded(name, introSeen, 300);
            for (const auto& line : d->log().lines())
                for (std::string_view missed : kMissedCalls)
                    if (line.text.find(missed) != std::string::npos)
                        ADD_FAILURE() << name << (introSeen ? "" : " (first visit)") << ": " << line.text;
        }
}

}  // namespace
}  // namespace fw::scenes
