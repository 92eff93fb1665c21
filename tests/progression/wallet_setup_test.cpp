// The wallet added to the real world scene: missions pay into it, its displays open its screen, the
// screen's advert button pays, and the dialog's crystal-unlock row buys.

#include "scenes/wallet_setup.h"

#include <gtest/gtest.h>

#include "gamekit/dialog_box.h"
#include "gamekit/game_state.h"
#include "missions/quest_controller.h"
#include "platform/engine/device.h"
#include "platform/engine/ui.h"
#include "profile/device_profile.h"
#include "progression/buy_horseshoes.h"
#include "progression/horse_shoe_controller.h"
#include "scenes/game.h"
#include "support/offline_world.h"

namespace fw::scenes {
namespace {

using platform::Device;
using platform::Object;

using platform::testing::frames;

// The world offline with seven coins in the wallet.
std::unique_ptr<Device> offlineWorld() {
    // The balances in the tests below count from these seven coins: 27 after a mission and 32
    // after an advert.
    return testing::offlineWorld(1, [](game::Profile& profile) { profile.setInt("hShoes", 7); }, 10);
}

// Inactive objects are included because the wallet screen's labels are read while the screen is
// closed. The name must belong to an object with a label, since neither step is checked.
std::string labelText(platform::Scene& scene, std::string_view name) {
    return scene.findIncludingInactive(name)->get<platform::Label>()->text;
}

TEST(WalletSetup, WiresTheWalletIntoTheWorld) {
    auto d = offlineWorld();
    platform::Scene& scene = *d->activeScene();
    auto* wallet = scene.findComponent<game::HorseShoeController>();
    ASSERT_NE(wallet, nullptr);
    // These references are empty until the setup fills them, and a missing one would otherwise
    // show up later as an unlock or a dialog that does nothing. The loop works on pointers to
    // avoid copying.
    for (const auto* ref : {&wallet->arcticBarrier, &wallet->rockyBarrier, &wallet->rockyBarrier2,
                            &wallet->volcanoBarrier, &wallet->volcanoBarrier2, &wallet->dialogBox,
                            &wallet->unlockOfferPanel, &wallet->transition})
        EXPECT_TRUE(*ref);
    // The order of the two tests matters: adsLimit may be read once walletScreen is known to be
    // set.
    EXPECT_TRUE(wallet->walletScreen && wallet->walletScreen->adsLimit);
    // The mission controller must point to the very object that carries the wallet, so the
    // addresses are compared.
    EXPECT_EQ(scene.findComponent<game::QuestController>()->wallet.get(), &wallet->object());
    EXPECT_EQ(labelText(scene, "coinLabel"), "7");
    EXPECT_TRUE(scene.findIncludingInactive("coinPanel")->activeInHierarchy());
    EXPECT_EQ(labelText(scene, "adsRemainingLabel"), "15 Ads Remaining Today.");
}

TEST(WalletSetup, ACompletedMissionPays20CoinsIntoTheDisplay) {
    auto d = offlineWorld();
    platform::Scene& scene = *d->activeScene();
    auto* missions = scene.findComponent<game::QuestController>();
    // The mission is offered, begun and completed in this order, with frames between beginning and
    // completing so that the start can take effect.
    missions->QuestDialog(game::kMainGiver.number);
    missions->BeginQuest();
    frames(*d, 5);
    missions->QuestCompleted();
    frames(*d, 10);
    // 7 + 20 = 27, checked in the profile and again on the display, since the balance could be
    // stored without being shown.
    EXPECT_EQ(game::profileOf(*d).getInt("hShoes"), 27);
    EXPECT_EQ(labelText(scene, "coinLabel"), "27");
    EXPECT_FALSE(d->log().contains("no wallet"));
}

TEST(WalletSetup, TheCoinDisplayOpensTheScreenWhoseAdvertPays) {
    auto d = offlineWorld();
    platform::Scene& scene = *d->activeScene();
    // click() reports whether the button took the tap. If it didn't, the rest of the test would
    // have no screen to look at, so it stops here.
    ASSERT_TRUE(scene.findIncludingInactive("coinPanel")->get<platform::Button>()->click());
    // The change of panels takes time, so forty frames pass before asking which one is active. The
    // heads-up display must make way for the screen.
    frames(*d, 40);
    EXPECT_TRUE(scene.findIncludingInactive("walletPanel")->activeInHierarchy());
    EXPECT_FALSE(scene.findIncludingInactive("HudPanel")->activeInHierarchy());
    ASSERT_TRUE(scene.findIncludingInactive("watchAdButton")->get<platform::Button>()->click());
    frames(*d, 3);
    // 7 + 25 = 32, and one advert of the fifteen is used, which leaves 14 on the label.
    EXPECT_EQ(game::profileOf(*d).getInt("hShoes"), 32);
    EXPECT_EQ(labelText(scene, "coinBalanceLabel"), "32 x");
    EXPECT_EQ(labelText(scene, "adsRemainingLabel"), "14 Ads Remaining Today.");
    ASSERT_TRUE(scene.findIncludingInactive("closeWalletButton")->get<platform::Button>()->click());
    frames(*d, 40);
    EXPECT_FALSE(scene.findIncludingInactive("walletPanel")->activeInHierarchy());
    EXPECT_TRUE(scene.findIncludingInactive("HudPanel")->activeInHierarchy());
}

TEST(WalletSetup, TheUnlockRowBuysAndClosesTheDialog) {
    auto d = offlineWorld();
    platform::Scene& scene = *d->activeScene();
    // The crystals are stored after the world has started, so the purchase has to read the current
    // balance: 150 - 100 leaves 50.
    game::profileOf(*d).setInt("Gems", 150);
    auto* box = scene.findComponent<game::DialogBox>();
    // The dialog is shown first, then its row gets the price and the identifier that the purchase
    // reads.
    box->show(game::DialogKind::CrystalUnlock, 3, "Arctic Land", "", "");
    box->GemCostAndIdentify(game::kArcticCrystals, "arctic");
    frames(*d, 30);
    // The row itself is the button, so this click covers the wiring from the dialog to the wallet.
    ASSERT_TRUE(box->buttonGroup->child(game::kCrystalUnlockRow)->get<platform::Button>()->click());
    frames(*d, 30);
    EXPECT_EQ(game::profileOf(*d).getInt("Gems"), 50);
    EXPECT_EQ(game::profileOf(*d).getInt("ShadowCreekUnlocked"), 1);
    EXPECT_FALSE(scene.findIncludingInactive("arcticBarrier")->activeSelf());
    EXPECT_EQ(labelText(scene, "crystalLabel"), "50");
    EXPECT_FALSE(box->isOpen());
}

}  // namespace
}  // namespace fw::scenes
