// What an editor would store for the wallet of "Main1": its displays, its screen, and the references
// of its components to the scene's dialog box, panel groups and barriers, by the names the world
// scene gave them.

#include "scenes/wallet_setup.h"

#include <memory>
#include <string>
#include <string_view>

#include "frontend/widget_builders.h"
#include "gamekit/dialog_box.h"
#include "gamekit/gui_transition.h"
#include "missions/quest_controller.h"
#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "progression/ads_daily_limit.h"
#include "progression/buy_horseshoes.h"
#include "progression/horse_shoe_controller.h"
#include "menu/wallet_screen_layout.h"
#include "world/island.h"

namespace fw::scenes {

using namespace platform;

namespace {

using game::kWalletGroup;
constexpr int kDisplayDepth = 12;  // over the heads-up display
constexpr int kScreenDepth = 60;   // over the world screen, under the dialog box and overlays
// The two rows do not touch: the coins span x 750 to 880, the crystals 890 to 1020, and the world
// screen's camera button starts at 1030.
constexpr Rect kCoinDisplayRect{750, 660, 130, 40};
constexpr Rect kCrystalDisplayRect{890, 660, 130, 40};

// Returns the first component in the scene's order that is a T or derives from it, or null when
// there is none. It suits types of which the world holds one, such as the panel groups or the
// dialog box.
template <typename T>
T* anyComponent(const Scene& scene) {
    for (Component* c : scene.components())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

using game::addWidget;

Label& label(Scene& scene, std::string name, Object& parent, Rect rect, std::string_view text, int fontSize,
             int depth) {
    return game::buildLabel(scene, std::move(name), &parent, rect, text, fontSize, depth);
}

Button& button(Scene& scene, std::string name, Object& parent, Rect rect, std::string_view caption, int depth) {
    return game::buildButton(scene, std::move(name), &parent, rect, caption, depth);
}

// A balance display: a picture that slides in, its balance label as child 0, a click opens the screen.
PanelAnimation& display(Scene& scene, std::string name, Object& parent, Rect rect, std::string_view sprite,
                        std::string labelName) {
    Object& o = scene.create(std::move(name), &parent);
    addWidget<Image>(o, rect, kDisplayDepth).sprite = std::string(sprite);
    addWidget<Button>(o, rect, kDisplayDepth);
    // The text starts 40 in, leaving the left of the picture uncovered: for the coins, x 790 and
    // width 90. This must stay the first child made here, because addWallet fetches the label as
    // child 0.
    label(scene, std::move(labelName), o, {rect.x + 40, rect.y, rect.width - 40, rect.height}, "0", 24,
          kDisplayDepth + 1);
    auto& panel = o.add<PanelAnimation>();
    // Canvas y grows upwards, so 80 more lifts the bottom edge from 660 to 740, past the canvas
    // height of 720.
    panel.outOffset = {0, 80};
    panel.setOut();
    return panel;
}

Ref<AudioSource> walletSound(Scene& scene, Object& parent, std::string name, std::string clip, float seconds) {
    Object& o = scene.create(std::move(name), &parent);
    auto& source = o.add<AudioSource>();
    source.clip = makeClip(std::move(clip), seconds);
    return Ref<AudioSource>(&source);
}

// Barriers that are switched off are found too. One the scene lacks, as in the flat world built
// without island data, gives an empty reference and does not stop the setup.
Ref<Object> named(const Scene& scene, std::string_view name) { return Ref<Object>(scene.findIncludingInactive(name)); }

}  // namespace

// Everything is looked up once, during this call, so the heads-up display, dialog box, panel
// groups, barriers and mission controller must exist by then.
void addWallet(Scene& main1) {
    Object* hud = main1.findIncludingInactive("HudPanel");
    auto* transition = anyComponent<game::GUITransition>(main1);
    auto* dialogBox = anyComponent<game::DialogBox>(main1);
    // A missing dialog box or button group also ends up as a null row, so the check below covers
    // dialogBox before it is dereferenced.
    Object* unlockRow = dialogBox && dialogBox->buttonGroup ? dialogBox->buttonGroup->child(game::kCrystalUnlockRow)
                                                            : nullptr;
    // Checked before anything is created, so a refusal leaves the scene as it was.
    if (!hud || !transition || !unlockRow) {
        main1.device().log().error(
            "The world has no heads-up display, panel groups or dialog unlock row: the wallet is not set up.");
        return;
    }
    const Ref<Object> transitions = transition->object().ref();
    const Ref<Object> box(&dialogBox->object());

    // --- the coins-and-crystals screen, its panel in group 9 ---
    game::WalletScreenLayout layout = game::buildWalletScreen(main1, *transition, box, kScreenDepth);
    game::BuyHorseshoes& walletScreen = *layout.screen;
    const Ref<Object> screenRef = layout.root->ref();
    // Runs the panel change from the wallet's group back to group 1, the heads-up display; the
    // balance displays use the reverse one.
    button(main1, "closeWalletButton", *layout.panel, {900, 550, 120, 50}, "Close", kScreenDepth + 1)
        .bind(transitions, "GUITransition", game::GUITransition::transitionName(kWalletGroup, 1));

    // --- the balance displays on the heads-up display; a click opens the screen at their page ---
    PanelAnimation& coinPanel = display(main1, "coinPanel", *hud, kCoinDisplayRect, "coins", "coinLabel");
    PanelAnimation& crystalPanel = display(main1, "crystalPanel", *hud, kCrystalDisplayRect, "crystal", "crystalLabel");
    const std::string open = game::GUITransition::transitionName(1, kWalletGroup);
    // Both pairs have one type, since the page names decay to const char* despite their different
    // lengths; the list needs that.
    for (auto [panel, page] : {std::pair{&coinPanel, "SelectHorseshoes"}, std::pair{&crystalPanel, "SelectGems"}}) {
        Button* b = panel->object().get<Button>();
        b->bind(transitions, "GUITransition", open);
        b->bind(screenRef, "BuyHorseshoes", page);
    }

    // --- the wallet ---
    Object& walletObject = main1.create("HorseShoeController", nullptr);
    // Kept off its object until the fields below are filled, since attaching can wake a component
    // and it should then find its labels, barriers and sounds in place.
    auto wallet = std::make_unique<game::HorseShoeController>();
    wallet->coinLabel = Ref<Label>(coinPanel.object().child(0)->get<Label>());
    wallet->coinPanel = Ref<PanelAnimation>(&coinPanel);
    wallet->crystalLabel = Ref<Label>(crystalPanel.object().child(0)->get<Label>());
    wallet->crystalPanel = Ref<PanelAnimation>(&crystalPanel);
    wallet->dialogBox = box;
    wallet->unlockOfferPanel = unlockRow->ref();
    wallet->arcticBarrier = named(main1, game::island_names::kArcticBarrier);
    wallet->rockyBarrier = named(main1, game::island_names::kRockyBarrier);
    wallet->rockyBarrier2 = named(main1, game::island_names::kRockyBarrier2);
    wallet->volcanoBarrier = named(main1, game::island_names::kVolcanoBarrier);
    wallet->volcanoBarrier2 = named(main1, game::island_names::kVolcanoBarrier2);
    wallet->transition = transitions;
    wallet->walletScreen = Ref<game::BuyHorseshoes>(&walletScreen);
    wallet->successSound = walletSound(main1, walletObject, "walletSuccessSound", "unlock success", 1.5f);
    wallet->failSound = walletSound(main1, walletObject, "walletFailSound", "unlock refused", 0.8f);
    // The pointer is empty after this move; later steps reach the wallet through walletObject.
    walletObject.attach(std::move(wallet));

    // The unlock row buys its offer and closes the dialog.
    if (auto* row = unlockRow->get<Button>()) {
        row->bind(walletObject.ref(), "HorseShoeController", "UnlockWithGems");
        row->bind(box, "DialogBox", "DialogHide");
    }

    // Completed missions pay into this wallet.
    if (auto* missions = anyComponent<game::QuestController>(main1)) missions->wallet = walletObject.ref();
}

}  // namespace fw::scenes
