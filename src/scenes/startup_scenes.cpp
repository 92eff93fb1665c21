// The scenes before any menu: the preloader, "Initialise" with its splash, and the reset scene.

#include "frontend/dialog_layout.h"
#include "frontend/widget_builders.h"
#include "gamekit/gui_transition.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "profile/startup.h"
#include "scenes/game.h"

namespace fw::scenes {

using namespace platform;

namespace {
// The buttons of the two-button dialog (kind 12) that asks before the profile is erased.
constexpr int kEraseButton = 3;
constexpr int kKeepButton = 4;

Object& label(Scene& scene, std::string name, Rect rect, std::string_view text, int fontSize, Object* parent = nullptr) {
    return game::buildLabel(scene, std::move(name), parent, rect, text, fontSize, 0).object();
}
}  // namespace

void buildPreloader(Scene& scene) {
    Object& root = scene.create("Preloader");
    auto& preloader = root.add<game::Preloader>();
    // 140 x 25 with its top-left corner 70 left of and 12 above the screen's centre.
    Rect box{kCanvasWidth / 2 - 70, kCanvasHeight / 2 + 12 - 25, 140, 25};
    preloader.progressLabel = label(scene, "progressLabel", box, "Loading: 0%", 18, &root).ref();
}

void buildInitialise(Scene& scene) {
    Object& root = scene.create("StartUp");
    auto& startUp = root.add<game::StartUp>();

    // The splash: groups 1 and 2 are the opening panels (title and tagline), group 3 the greeting
    // that comes in when the scene starts.
    Object& splash = scene.create("Splash");
    auto& transitions = splash.add<game::GUITransition>();
    splash.add<game::Splash>().transition = splash.ref();
    auto panel = [&](const char* name, Rect rect, const char* text, int size, bool shown) -> Ref<PanelAnimation> {
        Object& p = scene.create(name, &splash);
        auto& anim = p.add<PanelAnimation>();
        label(scene, "Text", rect, text, size, &p);
        if (!shown) anim.setOut();
        return Ref<PanelAnimation>(&anim);
    };
    transitions.group1.push_back(panel("TitlePanel", {240, 520, 800, 80}, "Fernwild", 64, true));
    transitions.group2.push_back(panel("TaglinePanel", {240, 450, 800, 40}, "A dinosaur island adventure", 28, true));
    transitions.group3.push_back(panel("GreetingPanel", {240, 300, 800, 60}, "Zevi Zureza is waking up...", 32, false));

    // Shown only when the saved game fails its check.
    Object& problem = scene.create("Problem");
    startUp.problemTitle = label(scene, "problemTitle", {140, 420, 1000, 60}, "", 36, &problem).ref();
    startUp.problemBody = label(scene, "problemBody", {140, 340, 1000, 60}, "", 26, &problem).ref();
    startUp.problemHint = label(scene, "problemHint", {140, 280, 1000, 40}, "", 24, &problem).ref();
    Object& again = scene.create("startAgainButton", &problem);
    auto& button = again.add<Button>();
    button.rect = {540, 180, 200, 60};
    button.hotkey.assign(1, 's');  // (a one-letter literal here trips a false -Wrestrict in g++ 12)
    button.bind(root.ref(), "StartUp", "StartAgain");
    label(scene, "Caption", button.rect, "Start again", 28, &again);
    startUp.startAgainButton = again.ref();
    for (auto* o : {startUp.problemTitle.get(), startUp.problemBody.get(), startUp.problemHint.get(), &again})
        o->setActive(false);

    // The question asked before the saved game is erased.
    game::DialogLayout dialog = game::buildDialogBox(scene);
    startUp.dialogBox = Ref<game::DialogBox>(dialog.box);
    dialog.setCaption(kEraseButton, "Erase");
    dialog.setCaption(kKeepButton, "Keep");
    dialog.button(kEraseButton).bind(root.ref(), "StartUp", "EraseAndStartAgain");
    dialog.button(kKeepButton).bind(root.ref(), "StartUp", "KeepProfile");
}

void buildReset(Scene& scene) { scene.create("Reset").add<game::ProfileReset>(); }

}  // namespace fw::scenes
