/*
 * Sells breeds for coins or crystals and shows what the selected one costs. The selection lives in
 * the profile under "HorseBreed": UpdateHorseBuy draws the panel from it and BuyHorseAttempt buys
 * it. BuyHorseFunction stores the purchase first and only then refreshes the chooser, balances,
 * cage, sounds and analytics, since several of those read the profile again. A balance that is too
 * small goes to NotEnough, which explains on Windows and opens the wallet screen elsewhere. Prices
 * are filled in awake, which must run before any of this.
 */
#include "progression/buy_horses.h"

#include "platform/engine/device.h"
#include "platform/engine/scene.h"
#include "platform/services/application.h"
#include "platform/services/analytics.h"
#include "platform/services/browser.h"
#include "profile/device_profile.h"
#include "profile/profile_keys.h"
#include "progression/balance_display.h"
#include "progression/cage_menu.h"
#include "progression/wallet.h"

namespace fw::game {

namespace {

using platform::Value;

constexpr std::string_view kCoinsCurrency = "coins";
constexpr std::int32_t kSorryIcon = 3;
constexpr std::string_view kSorry = "Sorry!";
constexpr std::string_view kNotEnough = "Not enough!";
constexpr std::string_view kHowToEarn =
    "You can earn Coins by completing random missions. Crystals cannot be earned in this version of the game.";
constexpr std::string_view kMissionPrefix = "Or finish Mission ";
constexpr std::string_view kBreedUnlocked = "Breed unlocked";

// Child positions inside buyPanel, both ends included; child 0 is left as it is.
constexpr std::size_t kFirstBuyPart = 1;
constexpr std::size_t kLastBuyPart = 5;
// The lock panel's two price groups, as the chooser shows them.
constexpr std::size_t kCoinGroup = 4;
constexpr std::size_t kCrystalGroup = 5;

constexpr float kUnlockSoundDelay = 0.5f;
constexpr float kRestoreVolumeDelay = 2.0f;
constexpr float kMusicDip = 0.5f;

void setShown(const platform::Ref<platform::Object>& object, bool shown) {
    if (object) object->setActive(shown);
}

void play(const platform::Ref<platform::AudioSource>& sound) {
    if (sound) sound->play();
}

// Whether the lock panel shows this price group, whatever the chooser around it is doing (it may
// already be sliding away to the wallet screen).
bool childShown(const platform::Object* parent, std::size_t child) {
    // A null parent or a position past the last child counts as not shown.
    const platform::Object* c = parent && child < parent->childCount() ? parent->child(child) : nullptr;
    return c && parent->activeSelf() && c->activeSelf();
}

}  // namespace

std::string missionUnlockText(BreedId breed) {
    // A breed with unlockedFromQuest 5 gives "Or finish Mission 4". An unknown breed, or one with
    // a value of 1 or less, gives empty text, which UpdateHorseBuy takes as the sign to hide the
    // line.
    const Breed* b = findBreed(breed);
    // A breed open from mission number q is free once mission q - 1 is done.
    if (!b || b->unlockedFromQuest <= 1) return {};
    return std::string(kMissionPrefix) + std::to_string(b->unlockedFromQuest - 1);
}

void BuyHorses::describe(platform::Operations<BuyHorses>& ops) {
    ops.field("dialogBox", &BuyHorses::dialogBox);
    ops.field("menu", &BuyHorses::menu);
    ops.field("priceLabel", &BuyHorses::priceLabel);
    ops.field("analyticsLogger", &BuyHorses::analyticsLogger);
    ops.field("transition", &BuyHorses::transition);
    ops.field("walletScreen", &BuyHorses::walletScreen);
    ops.field("buyPanel", &BuyHorses::buyPanel);
    ops.field("trailerPanel", &BuyHorses::trailerPanel);
    ops.field("cageDisplay", &BuyHorses::cageDisplay);
    ops.field("purchaseSound", &BuyHorses::purchaseSound);
    ops.field("unlockSound", &BuyHorses::unlockSound);
    ops.field("failSound", &BuyHorses::failSound);
    ops.field("music", &BuyHorses::music);
    ops.field("missionLine", &BuyHorses::missionLine);
    ops.field("currency", &BuyHorses::currency);
    ops.field("prices", &BuyHorses::prices);

    ops.bind("UpdateHorseBuy", &BuyHorses::UpdateHorseBuy);
    ops.bind("BuyHorseAttempt", &BuyHorses::BuyHorseAttempt);
    ops.bind("BuyHorseFunction", &BuyHorses::BuyHorseFunction);
    ops.bind("NotEnough", &BuyHorses::NotEnough);
    ops.bind("PlayUnlockSound", &BuyHorses::PlayUnlockSound);
    ops.bind("RestoreVolume", &BuyHorses::RestoreVolume);
    ops.bind("WatchYT", &BuyHorses::WatchYT);
}

// --- lifecycle -------------------------------------------------------------------------------------

void BuyHorses::awake() {
    // The first breed is the free one: whatever the profile held, it is open once the shop exists.
    profileOf(device()).setInt(breedUnlockKey(kFirstBreed), 1);
    setShown(trailerPanel, false);
    // The list is rebuilt from the breed table, replacing whatever the registered field held.
    // priceOf finds a price by breed number minus one, so the table must run in breed order
    // without gaps.
    prices.clear();
    for (const Breed& b : allBreeds()) prices.push_back(b.price);
}

// --- the panel -------------------------------------------------------------------------------------

void BuyHorses::UpdateHorseBuy() {
    // Starts from the ordinary state, trailer hidden and buy panel shown, so that moving from a
    // flying breed to another one brings the buy panel back. The flying case below then overrides
    // it.
    setShown(trailerPanel, false);
    if (buyPanel) {
        for (std::size_t i = kFirstBuyPart; i <= kLastBuyPart && i < buyPanel->childCount(); ++i)
            buyPanel->child(i)->setActive(true);
        buyPanel->setActive(true);
    }
    const Profile profile = profileOf(device());
    const BreedId breed = profile.getInt("HorseBreed");
    if (priceLabel) priceLabel->text = std::to_string(priceOf(breed));
    if (missionLine) {
        const std::string mission = missionUnlockText(breed);
        if (auto* label = missionLine->getInChildren<platform::Label>(true)) label->text = mission;
        missionLine->setActive(!mission.empty());
    }

    // The flying breeds are offered once their trailer has been opened.
    if (isFlyingBreed(breed)) {
        // An absent key reads 0, so the trailer comes first. One panel replaces the other, and
        // WatchYT sets this flag.
        const bool watched = profile.getInt("PegasusTrailerWatched") != 0;
        setShown(trailerPanel, !watched);
        setShown(buyPanel, watched);
    }
}

void BuyHorses::BuyHorseAttempt() { BuyHorseFunction(profileOf(device()).getInt("HorseBreed")); }

void BuyHorses::BuyHorseFunction(std::int32_t breed) {
    platform::Device& d = device();
    const Breed* b = findBreed(breed);
    // Only the animals the chooser offers are for sale; the reserved numbers have nothing to buy.
    if (!b || !b->defined()) {
        d.log().error("BuyHorses: breed " + std::to_string(breed) + " is not for sale.");
        play(failSound);
        return;
    }
    Profile profile = profileOf(d);
    // Any currency text other than "coins" charges the crystal balance.
    const std::string_view walletKey = currency == kCoinsCurrency ? kCoinsKey : kCrystalsKey;
    const std::int32_t price = priceOf(breed);
    const std::int32_t balance = profile.getInt(walletKey);
    // An exact balance is enough: 500 against a price of 500 buys and leaves 0, while 499 falls
    // short. This method has written nothing yet, so a refusal takes no money and unlocks nothing.
    if (balance < price) {
        NotEnough();
        play(failSound);
        return;
    }

    // These three writes come before any refresh: UpdateHorseBuy reads "HorseBreed" again, and the
    // displays are told of a balance that has already changed.
    profile.setInt("HorseBreed", breed);
    profile.setInt(walletKey, balance - price);
    profile.setInt(breedUnlockKey(breed), 1);

    // From here on the purchase is stored. A missing chooser, logger, cage or sound costs only its
    // own effect and must not end the method early.
    ShopChooser* menuController = chooser();
    // A moment later, as the chooser's own button would: the menu then shows the animal unlocked.
    if (menuController) menuController->chooseSoon(breed);
    UpdateHorseBuy();
    if (analyticsLogger) analyticsLogger->sendMessage(kHorseBuyLog, {Value(rescueId(breed))});
    else d.log().warning("BuyHorses: no analytics logger in the scene; the purchase is not recorded.");

    if (menuController)
        if (platform::Object* lock = menuController->lockPanelObject()) lock->setActive(false);
    // Every balance on screen (the chooser's and the main menu's) shows what the animal cost.
    if (const platform::Scene* scene = object().scene())
        showBalanceChange(*scene, walletKey == kCoinsKey ? Currency::Coins : Currency::Gems);
    CageMenu* cages = cageDisplay ? cageDisplay->get<CageMenu>() : nullptr;
    if (cages) cages->OpenCage();
    else d.log().warning("BuyHorses: no CageMenu in the scene; no cage opens.");

    play(purchaseSound);
    // The dip is relative: a volume of 0.8 drops to 0.3 so the purchase and unlock sounds stand
    // out, and RestoreVolume adds the same 0.5 back 2 s later.
    if (music) music->volume -= kMusicDip;
    invoke("PlayUnlockSound", kUnlockSoundDelay);
    invoke("RestoreVolume", kRestoreVolumeDelay);
}

void BuyHorses::NotEnough() {
    platform::Device& d = device();
    // On Windows the message is the whole answer: the method returns without touching the panels,
    // even when no dialog box is set.
    if (d.application().platform() == platform::PlatformKind::Windows) {
        if (dialogBox)
            dialogBox->show(DialogKind::Message, kSorryIcon, std::string(kSorry), std::string(kNotEnough),
                            std::string(kHowToEarn));
        return;
    }
    if (transition) transition->Trans<3, 9>();
    else d.log().warning("BuyHorses: no panel groups in the scene; the wallet screen is not opened.");

    // The chooser shows the page of the currency its lock panel asked for; its lock check first
    // falls back to the first breed, which is still the only one open.
    platform::Object* lock = nullptr;
    if (ShopChooser* menuController = chooser()) {
        menuController->CheckLocksForce();
        lock = menuController->lockPanelObject();
    }
    if (!walletScreen) return;
    // The coin group is tested first and wins if both are shown. If neither is, the wallet screen
    // keeps its current page.
    if (childShown(lock, kCoinGroup)) walletScreen->SelectHorseshoes();
    else if (childShown(lock, kCrystalGroup)) walletScreen->SelectGems();
}

void BuyHorses::PlayUnlockSound() { play(unlockSound); }

// Undoes exactly one dip, so each call needs a purchase before it; an extra call would leave the
// music louder than it was.
void BuyHorses::RestoreVolume() {
    if (music) music->volume += kMusicDip;
}

void BuyHorses::WatchYT() {
    platform::Device& d = device();
    // Stored before the browser is tried: a missing address or a browser that fails to open must
    // not keep the player from the buy panel.
    profileOf(d).setInt("PegasusTrailerWatched", 1);
    const std::string& url = d.setting(kTrailerSetting);
    if (url.empty()) d.log().warning("No address is set for " + std::string(kTrailerSetting) + ".");
    else if (!d.browser().open(url)) d.log().warning("The browser could not open " + url);
    // The same state UpdateHorseBuy would choose for a flying breed now that the flag is set,
    // without redrawing the price.
    setShown(trailerPanel, false);
    setShown(buyPanel, true);
}

std::int32_t BuyHorses::priceOf(BreedId breed) const {
    // The lower bound is tested first, so a negative number never reaches the unsigned cast. Breed
    // 1 reads prices[0]. An unknown breed costs 0, which is why BuyHorseFunction must reject
    // undefined breeds before asking for a price.
    if (breed < kFirstBreed || static_cast<std::size_t>(breed) > prices.size()) return 0;
    return prices[static_cast<std::size_t>(breed - 1)];
}

// Null when the menu reference is unset or its object has no ShopChooser. Each failed lookup logs
// a warning, so callers only need to test the pointer.
ShopChooser* BuyHorses::chooser() const {
    ShopChooser* c = menu ? menu->get<ShopChooser>() : nullptr;
    if (!c) device().log().warning("BuyHorses: no animal chooser in the scene.");
    return c;
}

// --- HorseBuyAnalytics ---------------------------------------------------------------------------------

void HorseBuyAnalytics::describe(platform::Operations<HorseBuyAnalytics>& ops) {
    ops.bind("HorseBuyLog", &HorseBuyAnalytics::HorseBuyLog);
}

// The id received becomes the event's name, and the description is the same for every breed, so
// the id alone tells purchases apart.
void HorseBuyAnalytics::HorseBuyLog(const std::string& contentId) {
    device().analytics().event(contentId, {{"kind", "achievement"}, {"description", std::string(kBreedUnlocked)}});
}

}  // namespace fw::game
