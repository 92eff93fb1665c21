/*
 * Shows the coin and crystal balances held in the profile and trades crystals for unlocks. A
 * change of balance goes to the profile first; the matching update method then reads the balance
 * back, writes the label and starts the panel's slide. A purchase runs from the row's price text
 * through the balance check to payment, stored flag, lowered barriers and analytics event. A
 * purchase the player cannot afford leads, after a delay, to the dialog or the crystals page.
 * Scene references may be unset, so they are tested before use.
 */
#include "progression/horse_shoe_controller.h"

#include <array>
#include <charconv>
#include <string_view>

#include "gamekit/dialog_box.h"
#include "gamekit/gui_transition.h"
#include "platform/engine/device.h"
#include "platform/services/application.h"
#include "profile/device_profile.h"
#include "progression/wallet.h"

namespace fw::game {

namespace {


constexpr float kPanelDelaySeconds = 0.1f;
// Time between the fail sound of a refused purchase and the dialog or page that explains it.
constexpr float kNotEnoughDelaySeconds = 0.5f;

constexpr std::int32_t kSorryIcon = 3;
constexpr std::string_view kSorry = "Sorry!";
constexpr std::string_view kNotEnoughCrystals = "Not enough Crystals!";
constexpr std::string_view kCrystalsNotForSale =
    "Crystals cannot be bought in this version of the game. Keep levelling up your Dinosaur!";

// The row's children: the price above the button, and the object named after the offer.
constexpr std::size_t kPriceChild = 1;
constexpr std::size_t kIdentifierChild = 2;

// What each offer unlocks: the profile flag it sets, the analytics event it records.
struct CrystalOffer {
    // Compared letter for letter with the name of the row's child 2, so a renamed offer has to
    // change here and where the row is filled.
    std::string_view identifier;
    std::string_view flag;
    std::string_view event;
};
// The last three rows repeat the offers and stored keys of the level controller's land table. That
// class lowers a barrier at world start when the key holds 1, so a key spelled differently here
// would leave a bought land closed after the next load.
constexpr std::array<CrystalOffer, 5> kOffers{{
    {"kick", "CanKick", "unlocked_action1_with_gems"},
    {"rear", "CanRear", "unlocked_action2_with_gems"},
    {"arctic", "ShadowCreekUnlocked", "unlocked_shadowcreek_with_gems"},
    {"rock", "DryLandsUnlocked", "unlocked_drylands_with_gems"},
    {"volcano", "SnowLandsUnlocked", "unlocked_snowlands_with_gems"},
}};

void lower(const platform::Ref<platform::Object>& barrier) {
    if (barrier) barrier->setActiveWithChildren(false);
}

}  // namespace

std::optional<std::int32_t> parseCrystalPrice(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // Each test catches a different input: "400" gives 400, "400 " stops before the space,
    // "99999999999" is out of range, and "-5" parses but fails the sign test.
    if (text.empty() || error != std::errc{} || stop != end || value < 0) return std::nullopt;
    return value;
}

void HorseShoeController::describe(platform::Operations<HorseShoeController>& ops) {
    ops.bind("UpdateHShoes", &HorseShoeController::UpdateHShoes);
    ops.bind("UpdateGems", &HorseShoeController::UpdateGems);
    ops.bind("AddHorseShoes", &HorseShoeController::AddHorseShoes);
    ops.bind("AddGems", &HorseShoeController::AddGems);
    // UnlockWithGems schedules this method by the same string, so the two spellings must stay
    // equal.
    ops.bind("NotEnoughGems", &HorseShoeController::NotEnoughGems);
    ops.bind("UnlockWithGems", &HorseShoeController::UnlockWithGems);
    ops.field("coinLabel", &HorseShoeController::coinLabel);
    ops.field("coinPanel", &HorseShoeController::coinPanel);
    ops.field("crystalLabel", &HorseShoeController::crystalLabel);
    ops.field("crystalPanel", &HorseShoeController::crystalPanel);
    ops.field("dialogBox", &HorseShoeController::dialogBox);
    ops.field("unlockOfferPanel", &HorseShoeController::unlockOfferPanel);
    ops.field("arcticBarrier", &HorseShoeController::arcticBarrier);
    ops.field("rockyBarrier", &HorseShoeController::rockyBarrier);
    ops.field("rockyBarrier2", &HorseShoeController::rockyBarrier2);
    ops.field("volcanoBarrier", &HorseShoeController::volcanoBarrier);
    ops.field("volcanoBarrier2", &HorseShoeController::volcanoBarrier2);
    ops.field("transition", &HorseShoeController::transition);
    ops.field("walletScreen", &HorseShoeController::walletScreen);
    ops.field("successSound", &HorseShoeController::successSound);
    ops.field("failSound", &HorseShoeController::failSound);
}

void HorseShoeController::start() {
    UpdateHShoes();
    UpdateGems();
}

void HorseShoeController::UpdateHShoes() {
    // The text is written before the slide starts, so the panel comes in already showing the new
    // balance.
    if (coinLabel) coinLabel->text = std::to_string(coinBalance(profileOf(device())));
    startSequence(AnimateIn(coinPanel));
}

void HorseShoeController::UpdateGems() {
    if (crystalLabel) crystalLabel->text = std::to_string(crystalBalance(profileOf(device())));
    startSequence(AnimateIn(crystalPanel));
}

// The panel is taken by value because the sequence resumes after its caller has returned. It is
// tested after the wait, since the object may have gone in the meantime.
platform::Sequence HorseShoeController::AnimateIn(platform::Ref<platform::PanelAnimation> panel) {
    co_await platform::seconds(kPanelDelaySeconds);
    if (panel) panel->playIn();
}

void HorseShoeController::AddHorseShoes(std::int32_t amount) {
    Profile profile = profileOf(device());
    addCoins(profile, amount);
    UpdateHShoes();
}

void HorseShoeController::AddGems(std::int32_t amount) {
    Profile profile = profileOf(device());
    // No sum is worked out here: UpdateGems reads the balance again, so the label shows what the
    // profile really holds.
    addCrystals(profile, amount);
    UpdateGems();
}

void HorseShoeController::NotEnoughGems() {
    if (device().application().platform() == platform::PlatformKind::Windows) {
        DialogBox* box = dialogBox ? dialogBox->get<DialogBox>() : nullptr;
        if (!box) {
            device().log().warning("HorseShoeController: no dialog box in the scene to say crystals are short.");
            return;
        }
        box->show(DialogKind::Message, kSorryIcon, std::string(kSorry), std::string(kNotEnoughCrystals),
                  std::string(kCrystalsNotForSale));
        return;
    }
    if (GUITransition* panels = transition ? transition->get<GUITransition>() : nullptr) {
        panels->Trans<1, 9>();
    } else {
        device().log().warning("HorseShoeController: no panel groups in the scene, the crystals page not opened.");
    }
    // Independent of the panel change above: the wallet screen is filled and switched to crystals
    // even when no transition was found.
    if (walletScreen) {
        walletScreen->UpdateGemsBuyScreen();
        walletScreen->SelectGems();
    }
}

void HorseShoeController::UnlockWithGems() {
    const std::optional<std::int32_t> price = offeredPrice();
    // An offer whose price cannot be read sells nothing: it must never turn into a free unlock.
    if (!price) {
        device().log().error("HorseShoeController: the crystal-unlock row has no readable price; nothing unlocked.");
        play(failSound);
        return;
    }
    Profile profile = profileOf(device());
    // An exact balance is enough: with a price of 100, a player holding 100 may buy and one
    // holding 99 is refused.
    if (crystalBalance(profile) < *price) {
        invoke("NotEnoughGems", kNotEnoughDelaySeconds);
        play(failSound);
        return;
    }

    // The panel needs no test of its own here, because offeredPrice gives a price only when the
    // panel is set.
    const platform::Object* identifier = unlockOfferPanel->child(kIdentifierChild);
    const std::string offer = identifier ? identifier->name() : std::string();
    for (const CrystalOffer& o : kOffers) {
        if (offer != o.identifier) continue;
        // Payment sits inside the match, so crystals are taken only for an offer the table knows.
        // With 120 crystals and the arctic offer at 100, 20 remain and "ShadowCreekUnlocked"
        // becomes 1.
        addCrystals(profile, -*price);
        profile.setInt(o.flag, 1);
        // The flag alone would open the land only when the barriers are next checked; lowering
        // them here opens it at once. Kick and rear have no barrier and need just the flag.
        if (offer == "arctic") {
            lower(arcticBarrier);
        } else if (offer == "rock") {
            lower(rockyBarrier);
            lower(rockyBarrier2);
        } else if (offer == "volcano") {
            lower(volcanoBarrier);
            lower(volcanoBarrier2);
        }
        device().analytics().event(std::string(o.event));
        break;
    }
    UpdateGems();
    play(successSound);
}

void HorseShoeController::play(const platform::Ref<platform::AudioSource>& sound) {
    if (sound) sound->play();
}

// A missing row, child or label and an unreadable text all give the same empty result, so the
// caller has one refusal path for them.
std::optional<std::int32_t> HorseShoeController::offeredPrice() {
    if (!unlockOfferPanel) return std::nullopt;
    const platform::Object* priceObject = unlockOfferPanel->child(kPriceChild);
    const auto* label = priceObject ? priceObject->getInChildren<platform::Label>(true) : nullptr;
    if (!label) return std::nullopt;
    return parseCrystalPrice(label->text);
}

}  // namespace fw::game
