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
#include "world/island.h"

namespace fw::scenes {

using namespace platform;

namespace {

constexpr int kDisplayDepth = 12;  // over the heads-up display
constexpr int kScreenDepth = 60;   // over the world screen, under the dialog box and overlays
constexpr Rect kCoinDisplayRect{750, 660, 130, 40};
constexpr Rect kCrystalDisplayRect{890, 660, 130, 40};
constexpr Rect kScreenRect{240, 110, 800, 500};
constexpr int kWalletGroup = 9;

constexpr std::string_view kScreenTitle = "Coins and Crystals";
constexpr std::string_view kWatchAdCaption = "Watch an Ad: +25 Coins";
constexpr std::string_view kCrystalPageText = "Crystals open kicks, rears and new lands early. Keep playing!";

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
    label(scene, std::move(labelName), o, {rect.x + 40, rect.y, rect.width - 40, rect.height}, "0", 24,
          kDisplayDepth + 1);
    auto& panel = o.add<PanelAnimation>();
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

Ref<Object> named(const Scene& scene, std::string_view name) { return Ref<Object>(scene.findIncludingInactive(name)); }

}  // namespace

void addWallet(Scene& main1) {
    Object* hud = main1.findIncludingInactive("HudPanel");
    auto* transition = anyComponent<game::GUITransition>(main1);
    auto* dialogBox = anyComponent<game::DialogBox>(main1);
    Object* unlockRow = dialogBox && dialogBox->buttonGroup ? dialogBox->buttonGroup->child(game::kCrystalUnlockRow)
                                                            : nullptr;
    if (!hud || !transition || !unlockRow) {
        main1.device().log().error(
            "The world has no heads-up display, panel groups or dialog unlock row: the wallet is not set up.");
        return;
    }
    const Ref<Object> transitions = transition->object().ref();
    const Ref<Object> box(&dialogBox->object());

    // --- the coins-and-crystals screen, its panel in group 9 ---
    Object& screenObject = main1.create("BuyHorseshoes", nullptr);
    auto& adsLimit = screenObject.add<game::AdsDailyLimit>();
    Object& panelObject = main1.create("walletPanel", &screenObject);
    addWidget<Image>(panelObject, kScreenRect, kScreenDepth).sprite = "panel";
    auto& screenPanel = panelObject.add<PanelAnimation>();
    screenPanel.setOut();
    transition->group(kWalletGroup).emplace_back(&screenPanel);

    label(main1, "walletTitle", panelObject, {240, 550, 800, 50}, kScreenTitle, 36, kScreenDepth + 1);
    Label& coinBalance = label(main1, "coinBalanceLabel", panelObject, {300, 400, 300, 40}, "", 28, kScreenDepth + 1);
    Label& crystalBalance =
        label(main1, "crystalBalanceLabel", panelObject, {680, 400, 300, 40}, "", 28, kScreenDepth + 1);
    const Ref<Object> screenRef = screenObject.ref();
    button(main1, "coinsTab", panelObject, {300, 470, 200, 50}, "Coins", kScreenDepth + 1)
        .bind(screenRef, "BuyHorseshoes", "SelectHorseshoes");
    button(main1, "crystalsTab", panelObject, {520, 470, 200, 50}, "Crystals", kScreenDepth + 1)
        .bind(screenRef, "BuyHorseshoes", "SelectGems");
    button(main1, "closeWalletButton", panelObject, {900, 550, 120, 50}, "Close", kScreenDepth + 1)
        .bind(transitions, "GUITransition", game::GUITransition::transitionName(kWalletGroup, 1));

    Object& coinPage = main1.create("coinPage", &panelObject);
    Label& adsRemaining = label(main1, "adsRemainingLabel", coinPage, {340, 300, 600, 40}, "", 26, kScreenDepth + 1);
    button(main1, "watchAdButton", coinPage, {490, 190, 300, 70}, kWatchAdCaption, kScreenDepth + 1)
        .bind(screenRef, "BuyHorseshoes", "WatchAd");
    Object& crystalPage = main1.create("crystalPage", &panelObject);
    label(main1, "crystalPageText", crystalPage, {300, 250, 680, 80}, kCrystalPageText, 24, kScreenDepth + 1);
    crystalPage.setActive(false);

    // Fields are set before the screen is attached: it reads them when it starts.
    auto screen = std::make_unique<game::BuyHorseshoes>();
    screen->dialogBox = box;
    screen->adsRemainingLabel = Ref<Label>(&adsRemaining);
    screen->coinBalanceLabel = Ref<Label>(&coinBalance);
    screen->crystalBalanceLabel = Ref<Label>(&crystalBalance);
    screen->adsLimit = Ref<game::AdsDailyLimit>(&adsLimit);
    screen->coinPage = coinPage.ref();
    screen->crystalPage = crystalPage.ref();
    game::BuyHorseshoes& walletScreen = *screen;
    screenObject.attach(std::move(screen));

    // --- the balance displays on the heads-up display; a click opens the screen at their page ---
    PanelAnimation& coinPanel = display(main1, "coinPanel", *hud, kCoinDisplayRect, "coins", "coinLabel");
    PanelAnimation& crystalPanel = display(main1, "crystalPanel", *hud, kCrystalDisplayRect, "crystal", "crystalLabel");
    const std::string open = game::GUITransition::transitionName(1, kWalletGroup);
    for (auto [panel, page] : {std::pair{&coinPanel, "SelectHorseshoes"}, std::pair{&crystalPanel, "SelectGems"}}) {
        Button* b = panel->object().get<Button>();
        b->bind(transitions, "GUITransition", open);
        b->bind(screenRef, "BuyHorseshoes", page);
    }

    // --- the wallet ---
    Object& walletObject = main1.create("HorseShoeController", nullptr);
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
