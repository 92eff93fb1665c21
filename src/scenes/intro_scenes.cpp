// What an editor would store for the onboarding and reconnection scenes: the name panel with its two
// pages laid over the dialog box, the status line, the menu models, and the reconnection screens.

#include "scenes/intro_scenes.h"

#include <array>
#include <string>
#include <string_view>

#include "frontend/dialog_layout.h"
#include "frontend/widget_builders.h"
#include "intro/onboarding.h"
#include "intro/quick_play.h"
#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "social/random_lists.h"

namespace fw::scenes {

using namespace platform;

namespace {

// Above the dialog panel, which is drawn at depth 100.
constexpr int kNamePanelDepth = 110;
// The network name is the 12-digit identity and the player name together; the service takes up to
// 64 bytes, so a typed name stays well inside.
constexpr int kTypedNameLimit = 20;

// The fly-over's widgets sit over the world screen; its clip lasts the whole story.
constexpr int kFlyOverDepth = 50;
constexpr float kFlyOverSeconds = 47.0f;

// The onboarding scene's menu models and where they stand.
struct MenuModel {
    std::string_view templateName;
    Vec3 position;
    float heading;
};
constexpr std::array<MenuModel, 6> kMenuModels{{
    {"MenuRaptor", {-6, 0, 8}, 150},
    {"MenuSpino2", {-3, 0, 10}, 165},
    {"MenuTricer2", {0, 0, 11}, 180},
    {"MenuTRex1", {3, 0, 10}, 195},
    {"MenuParasaur", {6, 0, 8}, 210},
    {"MenuPtero1", {0, 4, 14}, 180},
}};

Label& label(Scene& scene, std::string name, Object* parent, Rect rect, std::string_view text, int fontSize,
             int depth = 0) {
    return game::buildLabel(scene, std::move(name), parent, rect, text, fontSize, depth);
}

// Onboarding's buttons carry slightly larger captions than the world's.
Button& button(Scene& scene, std::string name, Object* parent, Rect rect, std::string_view caption, int depth = 0) {
    return game::buildButton(scene, std::move(name), parent, rect, caption, depth, 26);
}

// A menu model: a plain object the menu camera looks at. Registered once per device.
void registerMenuModels(Device& device) {
    for (const MenuModel& m : kMenuModels) {
        if (device.templates().contains(m.templateName)) continue;
        Object& root = device.templates().create(std::string(m.templateName));
        root.add<Renderer>();
    }
}

void buildReconnection(Scene& scene) {
    Object& root = scene.create("Respawn");
    auto& respawn = root.add<game::Respawn>();
    respawn.adjectives = Ref<game::RandomAdjList>(&root.add<game::RandomAdjList>());
    respawn.watchdogOn = true;
    Label& status = label(scene, "statusLabel", &root, {240, 330, 800, 60}, "", 36);
    respawn.statusLabel = Ref<Label>(&status);
    Label& dots = label(scene, "dots", &root, {240, 270, 800, 40}, "...", 36);
    dots.object().add<Typewriter>();
    dots.object().add<game::DotDotDot>();
    Label& fact = label(scene, "funFact", &root, {140, 120, 1000, 60}, "", 24);
    fact.object().add<game::FunFacts>();
}

}  // namespace

void buildStoryIntro(Scene& scene) {
    Device& device = scene.device();
    registerMenuModels(device);

    Object& words = scene.create("nameList");
    auto& nameList = words.add<game::RandomNameList>();

    // The connection flow, with its status line, connecting indicator and the menu models.
    Object& flow = scene.create("StoryController");
    auto& controller = flow.add<game::StoryController>();
    controller.adjectives = Ref<game::RandomAdjList>(&flow.add<game::RandomAdjList>());
    controller.statusLabel = Ref<Label>(&label(scene, "statusLabel", &flow, {240, 40, 800, 40}, "", 28));
    Object& connecting = scene.create("connectingIndicator", &flow);
    Label& dots = label(scene, "dots", &connecting, {240, 0, 800, 40}, "...", 28);
    dots.object().add<Typewriter>();
    dots.object().add<game::DotDotDot>();
    controller.connectingIndicator = connecting.ref();
    Object& title = scene.create("hiddenAtStart", &flow);
    label(scene, "Caption", &title, {240, 640, 800, 60}, "Zevi Zureza", 48);
    controller.hiddenAtStart = title.ref();
    Object& anchors = scene.create("menuModelAnchors");
    for (const MenuModel& m : kMenuModels) {
        Object& anchor = scene.create(std::string(m.templateName) + "Anchor", &anchors);
        anchor.setPosition(m.position);
        anchor.setRotation(Quat::euler(0, m.heading, 0));
        controller.menuModelTemplates.emplace_back(m.templateName);
        controller.menuModelAnchors.push_back(anchor.ref());
    }

    // Onboarding itself.
    Object& intro = scene.create("StoryIntro");
    auto& story = intro.add<game::StoryIntro>();
    controller.storyIntro = intro.ref();
    story.storyController = Ref<game::StoryController>(&controller);
    story.nameList = Ref<game::RandomNameList>(&nameList);
    auto on = [&](Button& b, std::string_view operation) {
        b.bind(intro.ref(), "StoryIntro", std::string(operation));
    };

    game::DialogLayout dialog = game::buildDialogBox(scene);
    story.dialogBox = Ref<game::DialogBox>(dialog.box);
    dialog.setCaption(2, "Accept");
    dialog.buttons[2]->bind(intro.ref(), "StoryIntro", "AcceptName");
    dialog.setCaption(5, "Let's go!");
    dialog.buttons[5]->bind(intro.ref(), "StoryIntro", "GetExcited");

    // The age band, above the name panel; like the name panel it lies over the dialog box.
    Object& age = scene.create("agePanel");
    story.agePanel = age.ref();
    Button& over = button(scene, "over13Button", &age, {340, 660, 280, 44}, "I am 13 or older", kNamePanelDepth);
    on(over, "Over13");
    on(over, "SelectedAgeAlready");
    Button& under = button(scene, "under13Button", &age, {660, 660, 280, 44}, "I am under 13", kNamePanelDepth);
    on(under, "Under13");
    on(under, "SelectedAgeAlready");

    // The name panel: the generated name with its buttons, or the typed name.
    Object& namePanel = scene.create("namePanel");
    Object& generated = scene.create("generatedPage", &namePanel);
    story.generatedPage = generated.ref();
    story.generatedNameLabel =
        Ref<Label>(&label(scene, "generatedNameLabel", &generated, {340, 380, 600, 60}, "", 40, kNamePanelDepth));
    on(button(scene, "randomNameButton", &generated, {340, 300, 280, 50}, "Another name", kNamePanelDepth),
       "RandomName");
    on(button(scene, "acceptNameButton", &generated, {660, 300, 280, 50}, "Use this name", kNamePanelDepth),
       "AcceptName");
    Button& custom = button(scene, "customButton", &generated, {500, 230, 280, 50}, "Type my own", kNamePanelDepth);
    on(custom, "CustomSelected");
    story.customButton = custom.object().ref();

    Object& typed = scene.create("customPage", &namePanel);
    story.customPage = typed.ref();
    Object& input = scene.create("nameInput", &typed);
    auto& text = input.add<TextInput>();
    text.rect = {340, 380, 600, 60};
    text.depth = kNamePanelDepth;
    text.characterLimit = kTypedNameLimit;
    text.placeholder = "Your name";
    text.onSubmit.push_back({intro.ref(), "StoryIntro", "SubmitNameForChecks", {}});
    story.nameInput = Ref<TextInput>(&text);
    story.messageLabel =
        Ref<Label>(&label(scene, "messageLabel", &typed, {340, 340, 600, 36}, "", 24, kNamePanelDepth));
    on(button(scene, "submitNameButton", &typed, {660, 280, 280, 50}, "Check name", kNamePanelDepth),
       "SubmitNameForChecks");
    on(button(scene, "generatedNameButton", &typed, {340, 280, 280, 50}, "Back", kNamePanelDepth),
       "FixedSelected");
    typed.setActiveWithChildren(false);

    Label& fact = label(scene, "funFact", nullptr, {140, 100, 1000, 40}, "", 22);
    fact.object().add<game::FunFacts>();
}

void buildRespawn(Scene& scene) { buildReconnection(scene); }

void addFlyOver(Scene& scene) {
    game::GUITransition* transition = nullptr;
    for (Component* c : scene.components())
        if ((transition = dynamic_cast<game::GUITransition*>(c))) break;
    if (!transition) {
        scene.device().log().error("No panel groups in the scene: the fly-over is not set up.");
        return;
    }

    // The camera rig follows its clip over the island, from the coast to the volcano and back.
    Object& rig = scene.create("flyOverAnimation");
    auto& path = rig.add<Animation>();
    path.addClip("FlyOver", kFlyOverSeconds, WrapMode::Once);
    path.play("FlyOver");

    Object& storyPanel = scene.create("flyOverPanel");
    auto& storyMove = storyPanel.add<PanelAnimation>();
    storyMove.setOut();
    transition->group(game::kFlyOverStoryGroup).emplace_back(&storyMove);
    Label& story = label(scene, "storyLabel", &storyPanel, {140, 80, 1000, 120}, "", 30, kFlyOverDepth);
    story.object().add<Typewriter>();

    Object& skipPanel = scene.create("skipPanel");
    auto& skipMove = skipPanel.add<PanelAnimation>();
    skipMove.setOut();
    transition->group(game::kFlyOverSkipGroup).emplace_back(&skipMove);

    Object& holder = scene.create("FlyOverCamera");
    auto& fly = holder.add<game::FlyOverCamera>();
    fly.transition = Ref<game::GUITransition>(transition);
    fly.flyOverAnimation = rig.ref();
    fly.cages = Ref<Object>(scene.findIncludingInactive("CageController"));
    fly.storyLabel = Ref<Label>(&story);
    fly.hiddenDuringFlyOver = Ref<Object>(scene.findIncludingInactive("HudPanel"));
    Button& skip = button(scene, "skipButton", &skipPanel, {1080, 640, 160, 50}, "Skip", kFlyOverDepth);
    skip.bind(holder.ref(), "FlyOverCamera", "EndFlyOver");
}

void buildRespawning(Scene& scene) { buildReconnection(scene); }

}  // namespace fw::scenes
