/*
 * Builds the wallet screen as a tree of objects under one root, then returns pointers to the root,
 * the panel and the screen component. The widgets are made first because the component is handed
 * references to them, and it is attached last, once its fields are filled. Two pages share the
 * panel below the tabs, and the coin page is the one that starts active. The panel also joins the
 * transition's wallet group, starting in its out state.
 */
#include "menu/wallet_screen_layout.h"

#include <memory>
#include <string_view>

#include "frontend/widget_builders.h"
#include "platform/engine/ui.h"
#include "progression/ads_daily_limit.h"

namespace fw::game {

namespace {

using platform::Rect;

// The widget rectangles below use the same coordinates as the panel, not offsets from it: the
// title starts at the panel's x of 240, and its 550 + 50 = 600 stays inside the panel's 110 + 500
// = 610.
constexpr Rect kScreenRect{240, 110, 800, 500};
constexpr std::string_view kScreenTitle = "Coins and Crystals";
constexpr std::string_view kWatchAdCaption = "Watch an Ad: +25 Coins";
constexpr std::string_view kCrystalPageText = "Crystals open kicks, rears and new lands early. Keep playing!";

}  // namespace

WalletScreenLayout buildWalletScreen(platform::Scene& scene, GUITransition& transition,
                                     const platform::Ref<platform::Object>& dialogBox, int depth) {
    WalletScreenLayout layout;
    platform::Object& screenObject = scene.create("BuyHorseshoes", nullptr);
    auto& adsLimit = screenObject.add<AdsDailyLimit>();
    platform::Object& panelObject = scene.create("walletPanel", &screenObject);
    addWidget<platform::Image>(panelObject, kScreenRect, depth).sprite = "panel";
    auto& screenPanel = panelObject.add<platform::PanelAnimation>();
    screenPanel.setOut();
    transition.group(kWalletGroup).emplace_back(&screenPanel);

    buildLabel(scene, "walletTitle", &panelObject, {240, 550, 800, 50}, kScreenTitle, 36, depth + 1);
    platform::Label& coinBalance = buildLabel(scene, "coinBalanceLabel", &panelObject, {300, 400, 300, 40}, "", 28, depth + 1);
    platform::Label& crystalBalance =
        buildLabel(scene, "crystalBalanceLabel", &panelObject, {680, 400, 300, 40}, "", 28, depth + 1);
    // The buttons are bound by object, component name and operation name, because the component
    // does not exist yet at this point. A renamed operation has to be changed here too, as the
    // compiler cannot check the strings.
    const platform::Ref<platform::Object> screenRef = screenObject.ref();
    buildButton(scene, "coinsTab", &panelObject, {300, 470, 200, 50}, "Coins", depth + 1)
        .bind(screenRef, "BuyHorseshoes", "SelectHorseshoes");
    buildButton(scene, "crystalsTab", &panelObject, {520, 470, 200, 50}, "Crystals", depth + 1)
        .bind(screenRef, "BuyHorseshoes", "SelectGems");

    platform::Object& coinPage = scene.create("coinPage", &panelObject);
    platform::Label& adsRemaining = buildLabel(scene, "adsRemainingLabel", &coinPage, {340, 300, 600, 40}, "", 26, depth + 1);
    buildButton(scene, "watchAdButton", &coinPage, {490, 190, 300, 70}, kWatchAdCaption, depth + 1)
        .bind(screenRef, "BuyHorseshoes", "WatchAd");
    platform::Object& crystalPage = scene.create("crystalPage", &panelObject);
    buildLabel(scene, "crystalPageText", &crystalPage, {300, 250, 680, 80}, kCrystalPageText, 24, depth + 1);
    crystalPage.setActive(false);

    // Fields are set before the screen is attached: it reads them when it starts.
    auto screen = std::make_unique<BuyHorseshoes>();
    screen->dialogBox = dialogBox;
    screen->adsRemainingLabel = platform::Ref<platform::Label>(&adsRemaining);
    screen->coinBalanceLabel = platform::Ref<platform::Label>(&coinBalance);
    screen->crystalBalanceLabel = platform::Ref<platform::Label>(&crystalBalance);
    screen->adsLimit = platform::Ref<AdsDailyLimit>(&adsLimit);
    screen->coinPage = coinPage.ref();
    screen->crystalPage = crystalPage.ref();
    // The raw pointer is taken before the move below, which leaves the unique_ptr empty.
    layout.screen = screen.get();
    screenObject.attach(std::move(screen));
    layout.root = &screenObject;
    layout.panel = &panelObject;
    return layout;
}

}  // namespace fw::game
