// The wallet, the coins-and-crystals screen and the daily advert counter, on a small scene of their
// own: a dialog box, two panel groups (1: the heads-up display, 9: the screen), both balance
// displays and five barriers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/device_frames.h"

#include <chrono>
#include <memory>
#include <string>

#include "frontend/dialog_layout.h"
#include "gamekit/dialog_box.h"
#include "gamekit/gui_transition.h"
#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "platform/services/analytics.h"
#include "platform/services/simulated_ads.h"
#include "platform/time/clock.h"
#include "platform/time/date_text.h"
#include "profile/device_profile.h"
#include "progression/ad_controller.h"
#include "progression/ads_daily_limit.h"
#include "progression/buy_horseshoes.h"
#include "progression/horse_shoe_controller.h"

namespace fw::game {
namespace {

using platform::Object;
using platform::Ref;
using platform::Scene;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Advancing the clock by this moves it from 10:00 on one day to 10:00 on the next, well away from
// midnight.
constexpr std::chrono::hours kDay{24};

using platform::testing::frames;
using platform::testing::waitSeconds;

platform::Label& labelOn(Scene& scene, const std::string& name, Object* parent) {
    return scene.create(name, parent).add<platform::Label>();
}

// Panels start out, so that one found in has been moved by the code under test. The heads-up
// display is set in again by its caller.
platform::PanelAnimation& panelOn(Scene& scene, const std::string& name, Object* parent) {
    auto& panel = scene.create(name, parent).add<platform::PanelAnimation>();
    panel.setOut();
    return panel;
}

// The short clip makes isPlaying() usable, which is how the tests tell a purchase from a refusal.
Ref<platform::AudioSource> soundOn(Scene& scene, const std::string& name, Object* parent) {
    auto& source = scene.create(name, parent).add<platform::AudioSource>();
    source.clip = platform::makeClip(name, 1.0f);
    return Ref<platform::AudioSource>(&source);
}

// Builds the wallet's scene; the ids of its objects are their names.
void buildShop(Scene& scene) {
    DialogLayout dialog = buildDialogBox(scene);
    Object& transitions = scene.create("transition", nullptr);
    auto& groups = transitions.add<GUITransition>();
    // The transition starts in the state of normal play: group 1 in and group 9 out. A test can
    // then see both panels change when the wallet screen opens.
    groups.group1.emplace_back(&panelOn(scene, "hud", nullptr));
    groups.group1.front()->setIn();

    Object& screenObject = scene.create("screen", nullptr);
    auto& limit = screenObject.add<AdsDailyLimit>();
    auto& walletPanel = panelOn(scene, "walletPanel", &screenObject);
    groups.group9.emplace_back(&walletPanel);
    // The screen's references are filled before it is attached, because its labels show balances
    // and remaining adverts within the first two frames.
    auto screen = std::make_unique<BuyHorseshoes>();
    screen->dialogBox = dialog.root->ref();
    screen->adsLimit = Ref<AdsDailyLimit>(&limit);
    screen->adsRemainingLabel = &labelOn(scene, "adsRemainingLabel", &walletPanel.object());
    screen->coinBalanceLabel = &labelOn(scene, "coinBalanceLabel", &walletPanel.object());
    screen->crystalBalanceLabel = &labelOn(scene, "crystalBalanceLabel", &walletPanel.object());
    screen->coinPage = scene.create("coinPage", &walletPanel.object()).ref();
    screen->crystalPage = scene.create("crystalPage", &walletPanel.object()).ref();
    // The reference is taken before the pointer is moved away. Moving a unique_ptr leaves the
    // object at its address, so the wallet can still be pointed at this screen further down.
    BuyHorseshoes& walletScreen = *screen;
    screenObject.attach(std::move(screen));

    Object& walletObject = scene.create("wallet", nullptr);
    auto wallet = std::make_unique<HorseShoeController>();
    auto& coinPanel = panelOn(scene, "coinPanel", nullptr);
    auto& crystalPanel = panelOn(scene, "crystalPanel", nullptr);
    wallet->coinPanel = &coinPanel;
    wallet->crystalPanel = &crystalPanel;
    wallet->coinLabel = &labelOn(scene, "coinLabel", &coinPanel.object());
    wallet->crystalLabel = &labelOn(scene, "crystalLabel", &crystalPanel.object());
    wallet->dialogBox = dialog.root->ref();
    // The wallet gets the dialog's own unlock row, not a copy. What an offer writes into that row
    // is what UnlockWithGems reads.
    wallet->unlockOfferPanel = dialog.box->buttonGroup->child(kCrystalUnlockRow)->ref();
    // Each gate gets a wall as a child, named after it, so the tests can ask about the two
    // separately.
    auto barrier = [&](const std::string& name) {
        Object& gate = scene.create(name, nullptr);
        scene.create(name + "Wall", &gate);
        return gate.ref();
    };
    wallet->arcticBarrier = barrier("arcticBarrier");
    wallet->rockyBarrier = barrier("rockyBarrier");
    wallet->rockyBarrier2 = barrier("rockyBarrier2");
    wallet->volcanoBarrier = barrier("volcanoBarrier");
    wallet->volcanoBarrier2 = barrier("volcanoBarrier2");
    wallet->transition = transitions.ref();
    wallet->walletScreen = &walletScreen;
    wallet->successSound = soundOn(scene, "successSound", &walletObject);
    wallet->failSound = soundOn(scene, "failSound", &walletObject);
    // Attached last, with its labels, barriers and sounds in place, since the wallet fills both
    // displays soon after it starts.
    walletObject.attach(std::move(wallet));

    // The banner is created active, so finding it inactive later shows that the advert controller
    // hid it.
    Object& hidden = scene.create("banner", nullptr);
    scene.create("adController", nullptr).add<AdController>().hiddenObject = hidden.ref();
}

// The device owns the adverts, the clock and the analytics. The plain pointers let a test steer
// and inspect them and stay valid as long as the device lives.
struct Shop {
    std::unique_ptr<platform::Device> device;
    platform::SimulatedAds* ads = nullptr;
    platform::ManualWallClock* clock = nullptr;
    platform::RecordingAnalytics* analytics = nullptr;

    // The scene's name is a parameter because the wallet screen behaves differently in "Main1",
    // and the platform because a refused purchase ends differently on Windows.
    explicit Shop(std::string sceneName = "Shop", platform::PlatformKind kind = platform::PlatformKind::Android,
                  std::function<void(Profile&)> before = {}) {
        platform::DeviceParts parts;
        auto adverts = std::make_unique<platform::SimulatedAds>(0.0);
        // The pointer is taken before the move, since the unique_ptr is empty afterwards. The
        // clock and the analytics below follow the same order.
        ads = adverts.get();
        parts.ads = std::move(adverts);
        // The clock starts at 10:00 on 4 January 2027 and moves when a test advances it, so the
        // daily limit doesn't depend on the day the tests run.
        auto wall = std::make_unique<platform::ManualWallClock>(
            platform::WallTime{std::chrono::sys_days{std::chrono::year{2027} / 1 / 4}} + std::chrono::hours{10});
        clock = wall.get();
        parts.wallClock = std::move(wall);
        auto recorder = std::make_unique<platform::RecordingAnalytics>();
        analytics = recorder.get();
        parts.analytics = std::move(recorder);
        parts.platform = kind;
        device = std::make_unique<platform::Device>(std::move(parts));
        // An empty std::function may not be called, and that is the default. When given, it writes
        // the profile before the scene loads, so the displays start from these values.
        if (before) {
            Profile p = profile();
            before(p);
        }
        device->catalog().add(sceneName, buildShop);
        device->loadScene(sceneName);
        // Two frames are enough for the labels to be filled, but the balance panels are still out,
        // which the first wallet test relies on.
        frames(*device, 2);
    }

    Profile profile() { return profileOf(*device); }
    Scene& scene() { return *device->activeScene(); }
    // Lowered barriers and closed pages are inactive and still have to be found. An unknown name
    // would be a null dereference.
    Object& object(std::string_view name) { return *scene().findIncludingInactive(name); }
    std::string label(std::string_view name) { return object(name).get<platform::Label>()->text; }
    HorseShoeController& wallet() { return *scene().findComponent<HorseShoeController>(); }
    BuyHorseshoes& screen() { return *scene().findComponent<BuyHorseshoes>(); }
    AdsDailyLimit& limit() { return *scene().findComponent<AdsDailyLimit>(); }
    DialogBox& dialog() { return *scene().findComponent<DialogBox>(); }
    bool playing(std::string_view sound) { return object(sound).get<platform::AudioSource>()->isPlaying(); }

    // The offering part's side: a kind-15 dialog with the row filled in.
    void offer(std::int32_t price, const std::string& identifier) {
        // The dialog must be shown before its row is filled, and the price goes in as text that
        // the wallet later parses.
        dialog().DialogShow(static_cast<std::int32_t>(DialogKind::CrystalUnlock), 3, "Locked", "", "");
        dialog().GemCostAndIdentify(price, identifier);
    }
    // The result arrives through the device's frames, not from the call itself, so the reward can
    // be checked after this returns. A test that needs the advert still pending calls WatchAd
    // directly.
    void watchAd() {
        screen().WatchAd();
        frames(*device, 2);
    }
};

// --- the wallet -------------------------------------------------------------------------------------

TEST(HorseShoeController, FillsBothDisplaysAndSlidesThemInAMomentAfterStarting) {
    Shop shop("Shop", platform::PlatformKind::Android, [](Profile& p) {
        p.setInt("hShoes", 120);
        p.setInt("Gems", 7);
    });
    EXPECT_EQ(shop.label("coinLabel"), "120");
    EXPECT_EQ(shop.label("crystalLabel"), "7");
    // The labels are already right while the panels are still out. The panels come in within the
    // next 0.12 s, so the player doesn't see an unfilled display.
    EXPECT_FALSE(shop.wallet().coinPanel->isIn());
    waitSeconds(*shop.device, 0.12f);
    EXPECT_TRUE(shop.wallet().coinPanel->isIn());
    EXPECT_TRUE(shop.wallet().crystalPanel->isIn());
}

TEST(HorseShoeController, AddsToEachBalanceAndShowsTheNewOne) {
    Shop shop("Shop", platform::PlatformKind::Android, [](Profile& p) { p.setInt("hShoes", 5); });
    // Called by its name with a wrapped value, the way a message reaches the component, while the
    // crystal calls below are direct.
    shop.wallet().call("AddHorseShoes", {platform::Value(20)});
    shop.wallet().AddGems(30);
    // A negative amount takes crystals away: 30 - 4 leaves 26.
    shop.wallet().AddGems(-4);
    EXPECT_EQ(shop.profile().getInt("hShoes"), 25);
    EXPECT_EQ(shop.profile().getInt("Gems"), 26);
    // Both live in the encrypted half.
    EXPECT_EQ(shop.device->encryptedPrefs().getInt("hShoes"), 25);
    EXPECT_EQ(shop.device->encryptedPrefs().getInt("Gems"), 26);
    EXPECT_EQ(shop.label("coinLabel"), "25");
    EXPECT_EQ(shop.label("crystalLabel"), "26");
}

// One offer and its expected effects. An empty flag marks an identifier the wallet doesn't know.
struct UnlockCase {
    std::string identifier;
    std::int32_t price;
    std::string flag;  // empty: nothing unlocked
    std::string event;
    std::vector<std::string> lowered;  // barriers deactivated, with their children
};

class UnlockWithGems : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(UnlockWithGems, ChargesTheOfferedPriceAndUnlocksWhatTheRowNames) {
    const UnlockCase& c = GetParam();
    // 1000 crystals cover each of the offers, so a refusal for lack of money can't hide a wrong
    // result.
    Shop shop("Shop", platform::PlatformKind::Android, [](Profile& p) { p.setInt("Gems", 1000); });
    shop.offer(c.price, c.identifier);
    shop.wallet().UnlockWithGems();

    // An unknown identifier must cost nothing even though the row shows a price of 50, so the
    // balance stays at 1000.
    const std::int32_t charged = c.flag.empty() ? 0 : c.price;
    EXPECT_EQ(shop.profile().getInt("Gems"), 1000 - charged);
    EXPECT_EQ(shop.label("crystalLabel"), std::to_string(1000 - charged));
    EXPECT_TRUE(shop.playing("successSound"));
    EXPECT_FALSE(shop.playing("failSound"));
    if (!c.flag.empty()) {
        EXPECT_EQ(shop.profile().getInt(c.flag), 1);
    }
    // The land flags not named by the case must stay at 0. For "rock" that means the other two,
    // and for "kick" all three.
    for (std::string_view flag : {"ShadowCreekUnlocked", "DryLandsUnlocked", "SnowLandsUnlocked"}) {
        if (flag != c.flag) {
            EXPECT_EQ(shop.profile().getInt(flag), 0) << flag;
        }
    }
    if (c.event.empty()) {
        EXPECT_THAT(shop.analytics->events, IsEmpty());
    } else {
        // ElementsAre demands exactly this one event, so a second report of the same purchase
        // would fail.
        EXPECT_THAT(shop.analytics->events, ElementsAre(c.event));
    }
    for (std::string barrier : {"arcticBarrier", "rockyBarrier", "rockyBarrier2", "volcanoBarrier", "volcanoBarrier2"}) {
        const bool lowered = std::find(c.lowered.begin(), c.lowered.end(), barrier) != c.lowered.end();
        EXPECT_EQ(shop.object(barrier).activeSelf(), !lowered) << barrier;
        // activeSelf looks at the wall's own switch and ignores its parent. It is false just when
        // the wall was switched off itself, so lowering the gate alone would not pass.
        EXPECT_EQ(shop.object(barrier + "Wall").activeSelf(), !lowered) << barrier;
    }
}

// Kick and rear lower no barrier, and the Rocky Land and the volcano lower two each. The last case
// is an identifier that sells nothing.
INSTANTIATE_TEST_SUITE_P(
    Offers, UnlockWithGems,
    ::testing::Values(UnlockCase{"kick", kKickCrystals, "CanKick", "unlocked_action1_with_gems", {}},
                      UnlockCase{"rear", kRearCrystals, "CanRear", "unlocked_action2_with_gems", {}},
                      UnlockCase{"arctic", kArcticCrystals, "ShadowCreekUnlocked", "unlocked_shadowcreek_with_gems",
                                 {"arcticBarrier"}},
                      UnlockCase{"rock", kRockyCrystals, "DryLandsUnlocked", "unlocked_drylands_with_gems",
                                 {"rockyBarrier", "rockyBarrier2"}},
                      UnlockCase{"volcano", kVolcanoCrystals, "SnowLandsUnlocked", "unlocked_snowlands_with_gems",
                                 {"volcanoBarrier", "volcanoBarrier2"}},
                      UnlockCase{"Identifier", 50, "", "", {}}),
    [](const ::testing::TestParamInfo<UnlockCase>& param) { return param.param.identifier; });

// The Arctic Land costs 100 and the balance is 99, so the case sits right at the edge, one crystal
// short.
TEST(UnlockWithGemsShort, ChangesNothingAndOpensTheCrystalsPageHalfASecondLater) {
    Shop shop("Shop", platform::PlatformKind::Android, [](Profile& p) {
        p.setInt("Gems", 99);
        p.setInt("ShadowCreekUnlocked", 0);
    });
    // The coins page is selected first, so that the crystals page found open at the end must have
    // been opened by the refusal.
    shop.screen().SelectHorseshoes();
    shop.offer(kArcticCrystals, "arctic");
    shop.wallet().UnlockWithGems();
    EXPECT_TRUE(shop.playing("failSound"));
    EXPECT_FALSE(shop.playing("successSound"));
    EXPECT_EQ(shop.profile().getInt("Gems"), 99);
    EXPECT_EQ(shop.profile().getInt("ShadowCreekUnlocked"), 0);
    EXPECT_TRUE(shop.object("arcticBarrier").activeSelf());
    EXPECT_THAT(shop.analytics->events, IsEmpty());

    // At 0.4 s the page must still be closed, and at 0.9 s in all it must be open. Together the
    // two waits frame the half-second delay.
    waitSeconds(*shop.device, 0.4f);
    EXPECT_FALSE(shop.object("crystalPage").activeSelf());
    waitSeconds(*shop.device, 0.5f);
    EXPECT_TRUE(shop.object("crystalPage").activeSelf());
    EXPECT_FALSE(shop.object("coinPage").activeSelf());
    EXPECT_EQ(shop.label("crystalBalanceLabel"), "99 x");
    // Opening the page also swaps the panels: the wallet screen slides in and the heads-up display
    // out.
    EXPECT_TRUE(shop.object("walletPanel").get<platform::PanelAnimation>()->isIn());
    EXPECT_FALSE(shop.object("hud").get<platform::PanelAnimation>()->isIn());
}

TEST(UnlockWithGemsShort, OnTheDesktopSaysSoInTheDialogInstead) {
    // The platform is what differs from the test above. The wallet screen stays closed here, and
    // the dialog that held the offer is reused for the message.
    Shop shop("Shop", platform::PlatformKind::Windows, [](Profile& p) { p.setInt("Gems", 10); });
    shop.offer(kKickCrystals, "kick");
    shop.wallet().UnlockWithGems();
    // The message follows after a delay too, so the test waits a little longer than half a second.
    waitSeconds(*shop.device, 0.6f);
    EXPECT_EQ(shop.dialog().shownKind(), 2);
    EXPECT_EQ(shop.dialog().shownIcon(), 3);
    EXPECT_EQ(shop.dialog().shownTitle(), "Sorry!");
    EXPECT_EQ(shop.dialog().shownSubtitle(), "Not enough Crystals!");
    EXPECT_FALSE(shop.object("walletPanel").get<platform::PanelAnimation>()->isIn());
    EXPECT_EQ(shop.profile().getInt("Gems"), 10);
}

TEST(UnlockWithGemsShort, AnUnreadablePriceSellsNothing) {
    Shop shop("Shop", platform::PlatformKind::Android, [](Profile& p) { p.setInt("Gems", 500); });
    shop.offer(kKickCrystals, "kick");
    // The label is emptied after the offer was made, so the price must be read from the row at the
    // moment of purchase. 500 crystals would otherwise have been enough.
    shop.object("Price").getInChildren<platform::Label>(true)->text = "";
    shop.wallet().UnlockWithGems();
    EXPECT_EQ(shop.profile().getInt("Gems"), 500);
    EXPECT_THAT(shop.analytics->events, IsEmpty());
    EXPECT_TRUE(shop.device->log().contains("no readable price"));
}

TEST(CrystalPrice, ReadsOnlyWholeNonNegativeNumbers) {
    // Zero counts as a valid price, and std::nullopt means unreadable, so the caller can tell a
    // free item from a broken label.
    EXPECT_EQ(parseCrystalPrice("800"), 800);
    EXPECT_EQ(parseCrystalPrice("0"), 0);
    // A number followed by words and one with a leading space are refused too: the text must be
    // digits from the first character to the last.
    for (const char* bad : {"", "-18", "18 crystals", "x", " 18"}) EXPECT_EQ(parseCrystalPrice(bad), std::nullopt) << bad;
}

// --- the screen and its adverts -----------------------------------------------------------------------

TEST(BuyHorseshoes, StartsWithTodaysAdvertsLeftAndBothBalances) {
    // Three adverts are stored as used without a date, which gives 15 - 3 = 12 left.
    Shop shop("Shop", platform::PlatformKind::Android, [](Profile& p) {
        p.setInt("hShoes", 40);
        p.setInt("Gems", 3);
        p.setInt("AdsToday", 3);
    });
    // The first start stored today as the counted day, so the 3 count.
    EXPECT_EQ(shop.label("adsRemainingLabel"), "12 Ads Remaining Today.");
    EXPECT_EQ(shop.label("coinBalanceLabel"), "40 x");
    EXPECT_EQ(shop.label("crystalBalanceLabel"), "3 x");
    EXPECT_TRUE(shop.device->log().contains("allowedDailyAds: 15"));
    EXPECT_TRUE(shop.device->log().contains("questsTodayAds: 3"));
}

TEST(BuyHorseshoes, AStoredCountFromAnotherDayStartsAgainFromZero) {
    Shop shop("Shop", platform::PlatformKind::Android, [](Profile& p) {
        p.setInt("AdsToday", 9);
        // The stored day is 1 January and the clock says 4 January, so the nine adverts no longer
        // count and the full fifteen are offered.
        p.setText("LastDateAds", "01/01/2027 00:00:00");
    });
    EXPECT_EQ(shop.profile().getInt("AdsToday"), 0);
    // The start resets the count but leaves the stored date as it was. The counter's own test
    // below shows the date changing when an advert is counted.
    EXPECT_EQ(shop.profile().getText("LastDateAds"), "01/01/2027 00:00:00");
    EXPECT_EQ(shop.label("adsRemainingLabel"), "15 Ads Remaining Today.");
}

TEST(BuyHorseshoes, PagesShowOneAtATime) {
    Shop shop;
    // Both pages are selected by method name, as a button would do it, and each selection must
    // also close the other page.
    shop.screen().call("SelectGems");
    EXPECT_FALSE(shop.object("coinPage").activeSelf());
    EXPECT_TRUE(shop.object("crystalPage").activeSelf());
    shop.screen().call("SelectHorseshoes");
    EXPECT_TRUE(shop.object("coinPage").activeSelf());
    EXPECT_FALSE(shop.object("crystalPage").activeSelf());
}

TEST(BuyHorseshoes, AFinishedAdvertPays25CoinsCountsAndShowsOnBothDisplays) {
    Shop shop("Shop", platform::PlatformKind::Android, [](Profile& p) { p.setInt("hShoes", 10); });
    shop.watchAd();
    EXPECT_THAT(shop.ads->shown(), ElementsAre("rewardedVideo"));
    // 10 + 25 = 35. The advert is counted as well, so 14 of the 15 remain.
    EXPECT_EQ(shop.profile().getInt("hShoes"), 35);
    EXPECT_EQ(shop.profile().getInt("AdsToday"), 1);
    EXPECT_EQ(shop.label("coinBalanceLabel"), "35 x");
    EXPECT_EQ(shop.label("adsRemainingLabel"), "14 Ads Remaining Today.");
    // The wallet's own display shows the new balance at once, not at its next refresh.
    EXPECT_EQ(shop.label("coinLabel"), "35");
}

TEST(BuyHorseshoes, SkippedFailedOrUnreadyAdvertsGiveNothing) {
    struct Case {
        const char* name;
        bool ready;
        platform::AdResult result;
        // How many adverts were really shown. Skipped and failed ones appear and count here, but
        // an advert that isn't ready is not started.
        std::size_t shown;
    };
    // The last case has the result Finished on purpose: were the advert shown despite not being
    // ready, it would pay and the test would notice.
    for (const Case& c : {Case{"skipped", true, platform::AdResult::Skipped, 1},
                          Case{"failed", true, platform::AdResult::Failed, 1},
                          Case{"not ready", false, platform::AdResult::Finished, 0}}) {
        // A new shop for each case keeps one result from touching the balance or the count of the
        // next.
        Shop shop;
        shop.ads->setReady(c.ready);
        shop.ads->setResult(c.result);
        shop.watchAd();
        EXPECT_EQ(shop.ads->shown().size(), c.shown) << c.name;
        EXPECT_EQ(shop.profile().getInt("hShoes"), 0) << c.name;
        EXPECT_EQ(shop.profile().getInt("AdsToday"), 0) << c.name;
        EXPECT_FALSE(shop.dialog().isOpen()) << c.name;
    }
}

TEST(BuyHorseshoes, FifteenAdvertsADayThenSorryOutsideTheWorldAndAgainTomorrow) {
    Shop shop;
    // The allowance is used up exactly: fifteen adverts at 25 coins make 375 and leave 0 on the
    // label.
    for (int i = 0; i < kDailyAdAllowance; ++i) shop.watchAd();
    EXPECT_EQ(shop.profile().getInt("hShoes"), 15 * kAdReward);
    EXPECT_EQ(shop.label("adsRemainingLabel"), "0 Ads Remaining Today.");
    EXPECT_FALSE(shop.limit().CheckProceedAds());
    EXPECT_TRUE(shop.device->log().contains("fail"));

    // The sixteenth attempt shows no advert and pays nothing, so both numbers stay where they
    // were. The apology comes with a delay, hence the wait before the dialog is examined.
    shop.watchAd();
    EXPECT_EQ(shop.ads->shown().size(), 15u);
    EXPECT_EQ(shop.profile().getInt("hShoes"), 15 * kAdReward);
    waitSeconds(*shop.device, 0.5f);
    EXPECT_TRUE(shop.dialog().isOpen());
    EXPECT_EQ(shop.dialog().shownKind(), 2);
    EXPECT_EQ(shop.dialog().shownIcon(), 3);
    EXPECT_EQ(shop.dialog().shownTitle(), "Sorry!");
    EXPECT_EQ(shop.dialog().shownSubtitle(), "Too many ads today!");
    EXPECT_EQ(shop.dialog().shownBody(), "You can earn more Coins by buying or doing random missions!");

    shop.clock->advance(kDay);
    // Asking whether an advert may run is enough to start the new day: the count is already 0
    // before the next one is watched.
    EXPECT_TRUE(shop.limit().CheckProceedAds());
    EXPECT_EQ(shop.profile().getInt("AdsToday"), 0);
    shop.watchAd();
    EXPECT_EQ(shop.profile().getInt("AdsToday"), 1);
    // The new day resets the count but not the coins, so the sixteenth reward is added to the
    // fifteen earned before.
    EXPECT_EQ(shop.profile().getInt("hShoes"), 16 * kAdReward);
}

TEST(BuyHorseshoes, InTheWorldTheUsedUpAllowanceSaysNothing) {
    // Under the name "Main1" the same small scene counts as the world. The allowance is stored as
    // used up before the start, which saves watching fifteen adverts.
    Shop shop("Main1", platform::PlatformKind::Android, [](Profile& p) { p.setInt("AdsToday", kDailyAdAllowance); });
    shop.watchAd();
    // The same wait after which the dialog was open in the test above, so its absence here is no
    // matter of timing.
    waitSeconds(*shop.device, 0.5f);
    EXPECT_FALSE(shop.dialog().isOpen());
    EXPECT_THAT(shop.ads->shown(), IsEmpty());
}

TEST(BuyHorseshoes, AnAdvertFinishingAfterTheScreenWentStillPays) {
    Shop shop;
    // WatchAd is called without running frames, so the advert is still pending when the next scene
    // replaces the screen. The helper watchAd() would finish it first.
    shop.screen().WatchAd();
    shop.device->catalog().add("Elsewhere", [](Scene&) {});
    shop.device->loadScene("Elsewhere");
    frames(*shop.device, 3);
    // The coins and the count must reach the profile even though the scene with the wallet, the
    // screen and the counter is gone.
    EXPECT_EQ(shop.profile().getInt("hShoes"), kAdReward);
    EXPECT_EQ(shop.profile().getInt("AdsToday"), 1);
}

// --- the counter alone --------------------------------------------------------------------------------

TEST(AdsDailyLimit, CountsOnTheDayAndStartsAgainOnTheNext) {
    Shop shop;
    EXPECT_EQ(shop.limit().AddAdsToday(), 1);
    EXPECT_EQ(shop.limit().AddAdsToday(), 2);
    // The date is read after the first day's adverts, so that the last check can show it being
    // replaced along with the count.
    const std::string firstDay = shop.profile().getText("LastDateAds");
    shop.clock->advance(kDay);
    // The first advert of a new day gives 1 and not 3: the old count is dropped before the new
    // advert is added.
    EXPECT_EQ(shop.limit().AddAdsToday(), 1);
    EXPECT_NE(shop.profile().getText("LastDateAds"), firstDay);
}

TEST(AdController, HidesItsObjectWhenCreated) {
    Shop shop;
    // activeSelf shows that the object itself was switched off. It has no parent that could have
    // hidden it.
    EXPECT_FALSE(shop.object("banner").activeSelf());
}

}  // namespace
}  // namespace fw::game
