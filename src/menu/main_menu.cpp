/*
 * Runs the main menu's state over the player profile, which holds the chosen breed, unlock flags,
 * balances and music and multiplayer switches. A view change sets a pair of flags and starts a
 * fade, and ChangeCamera acts on those flags when the fade ends. In the chooser, tabs, arrows and
 * purchases all lead through selectFromChooser to SelectBreed, which stores the breed before
 * checking its lock; CheckLocksForce later puts a locked choice back to breed 1. Delayed steps are
 * invoked by operation name, so they depend on the names bound in describe. Two small components
 * apply the stored music switch and trim the menu on Windows.
 */
#include "menu/main_menu.h"

#include <string>

#include "combat/dino_power.h"
#include "platform/engine/device.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/published_fields.h"
#include "platform/engine/scene.h"
#include "profile/device_profile.h"
#include "progression/breed_experience.h"

namespace fw::game {

namespace {

using platform::Value;

// --- texts shown to the player -----------------------------------------------------------------------

constexpr std::string_view kHuntLevelPrefix = "Hunt Level ";
// The captions tell the current state, not what a press will do: while "MusicOn" is 1 the button
// reads On, and pressing it switches the music off.
constexpr std::string_view kMusicOn = "Music\nOn";
constexpr std::string_view kMusicOff = "Music\nOff";
constexpr std::string_view kMultiplayerOn = "Multiplayer\nOn";
constexpr std::string_view kMultiplayerOff = "Multiplayer\nOff";
constexpr std::string_view kLockedTitle = "Locked";
constexpr std::string_view kLockedSubtitle = "Level Up Needed";
constexpr std::string_view kLockedBody = "You must level up before unlocking this!";
constexpr std::string_view kFollowTitle = "Follow Us";
constexpr std::string_view kFollowSubtitle = "Unlock Grey Dilo";
constexpr std::string_view kFollowBody =
    "Visit any of our social media pages and follow us to unlock the Grey Dilo for free!";

constexpr std::int32_t kLockedIcon = 1;
constexpr std::int32_t kFollowIcon = 3;

// --- analytics events ----------------------------------------------------------------------------

constexpr std::string_view kRareSelectedEvent = "rare_selected";
constexpr std::string_view kRareTabEvent = "Rare Animals Tab Selected";
constexpr std::string_view kMultiplayerOffEvent = "Multiplayer Turned Off";
constexpr std::string_view kChangePetEvent = "viewed_Change_Pet";

// After each step both arrows stay hidden for this long, which spaces out the steps a player can
// take with them.
constexpr float kArrowsHiddenSeconds = 0.5f;
// A power factor of 2.5 fills a bar; each physics step moves a bar ten step lengths of the way there.
constexpr float kPowerBarScale = 2.5f;
constexpr float kPowerBarEasing = 10.0f;
// Compared with the name of the scene this component sits in. Renaming the scene without this text
// would make the menu start-up run inside the world.
constexpr std::string_view kWorldScene = "Main1";

// Breed 24 gives "Breed24Unlock". A stored 1 means unlocked. SelectBreed, CheckLocksForce and
// socialLink all build the key here, so a change of format would lose unlocks already stored.
std::string unlockKey(BreedId breed) { return "Breed" + std::to_string(breed) + "Unlock"; }

// An unset reference is skipped, so a scene may leave out objects it doesn't use. For a Ref to a
// plain Object this overload wins over the template below, which goes through the widget to its
// object.
void setShown(const platform::Ref<platform::Object>& object, bool shown) {
    if (object) object->setActive(shown);
}

// Switches the widget's whole object, not just the widget, so whatever else sits on that object
// goes with it.
template <typename W>
void setShown(const platform::Ref<W>& widget, bool shown) {
    if (widget) widget->object().setActive(shown);
}

void setText(const platform::Ref<platform::Label>& label, std::string text) {
    if (label) label->text = std::move(text);
}

// The child count is checked first, so a panel with fewer children than expected is left as it is
// instead of being indexed past its end.
void setChildShown(const platform::Ref<platform::Object>& parent, std::size_t child, bool shown) {
    if (parent && child < parent->childCount()) parent->child(child)->setActive(shown);
}

}  // namespace

// SelectBreed compares its currency argument with this text, so both sides have to come from here.
// Any currency other than Coins reads as "gems".
std::string_view currencyText(Currency currency) { return currency == Currency::Coins ? "coins" : "gems"; }

// The sequence runs from 0 to kLastDefinedBreed - 1 and breeds count from 1, hence the I + 1. Each
// breed gets its own BreedSelect instance, bound under chooserId(breed), the same name that step
// and chooseSoon invoke.
template <std::size_t... I>
void MenuController::bindSelections(platform::Operations<MenuController>& ops, std::index_sequence<I...>) {
    (ops.bind(chooserId(static_cast<BreedId>(I + 1)), &MenuController::BreedSelect<static_cast<BreedId>(I + 1)>), ...);
}

void MenuController::describe(platform::Operations<MenuController>& ops) {
    // The texts are the names by which fields and operations are reached from outside the class.
    // "ChangeCamera" and "ChangeAnimalButtonAppear" are also invoked by name further down, so
    // those strings have to change together.
    ops.field("transition", &MenuController::transition);
    ops.field("mainCamera", &MenuController::mainCamera);
    ops.field("chooserCamera", &MenuController::chooserCamera);
    ops.field("mainView", &MenuController::mainView);
    ops.field("chooserView", &MenuController::chooserView);
    ops.field("fadeIn", &MenuController::fadeIn);
    ops.field("fadeOut", &MenuController::fadeOut);
    ops.field("dialogBox", &MenuController::dialogBox);
    ops.field("over13Object", &MenuController::over13Object);
    ops.field("effectPoint", &MenuController::effectPoint);
    ops.field("playerNameLabel", &MenuController::playerNameLabel);
    ops.field("huntLevelLabel", &MenuController::huntLevelLabel);
    ops.field("breedNameLabel", &MenuController::breedNameLabel);
    ops.field("lockedSound", &MenuController::lockedSound);
    ops.field("mainCoinLabel", &MenuController::mainCoinLabel);
    ops.field("mainCrystalLabel", &MenuController::mainCrystalLabel);
    ops.field("chooserCoinLabel", &MenuController::chooserCoinLabel);
    ops.field("chooserCrystalLabel", &MenuController::chooserCrystalLabel);
    ops.field("adultTab", &MenuController::adultTab);
    ops.field("rareTab", &MenuController::rareTab);
    ops.field("lockPanel", &MenuController::lockPanel);
    ops.field("shop", &MenuController::shop);
    ops.field("cageDisplay", &MenuController::cageDisplay);
    ops.field("currentSelect", &MenuController::currentSelect);
    ops.field("cycleIndex", &MenuController::cycleIndex);
    ops.field("rememberedName", &MenuController::rememberedName);
    ops.field("healthBar", &MenuController::healthBar);
    ops.field("attackBar", &MenuController::attackBar);
    ops.field("nextButton", &MenuController::nextButton);
    ops.field("prevButton", &MenuController::prevButton);
    ops.field("musicLabel", &MenuController::musicLabel);
    ops.field("multiplayerLabel", &MenuController::multiplayerLabel);
    ops.field("musicSource", &MenuController::musicSource);
    ops.field("backgrounds", &MenuController::backgrounds);
    ops.field("startHiddenPanel", &MenuController::startHiddenPanel);

    ops.bind("CameraOnA", &MenuController::CameraOnA);
    ops.bind("CameraOnB", &MenuController::CameraOnB);
    ops.bind("CameraOnC", &MenuController::CameraOnC);
    ops.bind("ChangeCamera", &MenuController::ChangeCamera);
    ops.bind("AdultHorsesSelected", &MenuController::AdultHorsesSelected);
    ops.bind("FoalsSelected", &MenuController::FoalsSelected);
    ops.bind("NextAnimal", &MenuController::NextAnimal);
    ops.bind("PrevAnimal", &MenuController::PrevAnimal);
    ops.bind("ChangeAnimalButtonAppear", &MenuController::ChangeAnimalButtonAppear);
    bindSelections(ops, std::make_index_sequence<static_cast<std::size_t>(kLastDefinedBreed)>{});
    ops.bind("SelectBreed", &MenuController::SelectBreed);
    ops.bind("LockedDialog", &MenuController::LockedDialog);
    ops.bind("ToggleMusicButton", &MenuController::ToggleMusicButton);
    ops.bind("ToggleOnlineButton", &MenuController::ToggleOnlineButton);
    ops.bind("SocialMediaUnlock", &MenuController::SocialMediaUnlock);
    ops.bind("InstagramClick", &MenuController::InstagramClick);
    ops.bind("FacebookClick", &MenuController::FacebookClick);
    ops.bind("TwitterClick", &MenuController::TwitterClick);
    ops.bind("ChangePetVisited", &MenuController::ChangePetVisited);
    ops.bind("DeActivateAllBG", &MenuController::DeActivateAllBG);
    ops.bind("ResetGame", &MenuController::ResetGame);
    ops.bind("UpdateHorseshoesMainScreen", &MenuController::UpdateHorseshoesMainScreen);
    ops.bind("UpdateHorseshoesChangeScreen", &MenuController::UpdateHorseshoesChangeScreen);
    ops.bind("CheckLocksForce", &MenuController::CheckLocksForce);
}

// --- lifecycle -------------------------------------------------------------------------------------

void MenuController::awake() {
    Profile profile = profileOf(device());
    device().log().info("Over13 MenuController: " + std::to_string(profile.getInt("Over13")));
    // In the world scene nothing below may run: it would start a fade, switch cameras and write
    // defaults to the profile.
    if (inWorldScene()) return;

    UpdateHorseshoesMainScreen();
    hideOver13Content();
    if (!profile.has("HorseBreed")) profile.setInt("HorseBreed", kFirstBreed);
    // Both fades are switched off before CameraOnB, which starts fadeIn again. In the opposite
    // order this loop would switch off the fade that had just begun.
    for (const auto& fade : {fadeIn, fadeOut}) {
        if (!fade) continue;
        fade->object().setActive(false);
        fade->setEnabled(false);
    }
    setShown(startHiddenPanel, false);
    CameraOnB();
    if (transition) transition->In<2>();
    if (!profile.has("CurrentQuest")) profile.setInt("CurrentQuest", 1);

    const std::int32_t level = huntLevel();
    profile.setInt("CurrentLevel", level);
    setText(playerNameLabel, profile.getText("PlayerName"));
    setText(huntLevelLabel, std::string(kHuntLevelPrefix) + std::to_string(level) + " " + rememberedName);
    CheckLocksForce();

    setText(musicLabel, std::string(profile.getInt("MusicOn") == 1 ? kMusicOn : kMusicOff));
    // The default has to be stored before the label reads it, so a first run shows Multiplayer On.
    // "MusicOn" gets no default here, and its label reads Off unless a 1 is stored.
    if (!profile.has("OnlineMode")) profile.setInt("OnlineMode", 1);
    setText(multiplayerLabel, std::string(profile.getInt("OnlineMode") == 1 ? kMultiplayerOn : kMultiplayerOff));
}

void MenuController::fixedUpdate() {
    // The chosen breed's power, from the power table beside this component, eases into the bars.
    if (!healthBar) return;
    const auto* power = object().get<DinoPower>();
    if (!power) return;
    // t is the share of the remaining distance covered in one step. With a step of 0.02 seconds it
    // is 0.2, so a bar at 0 heading for 1 goes to 0.2, then 0.36, slowing as it gets near. A
    // longer step or a larger easing raises the share.
    const float t = device().deltaTime() * kPowerBarEasing;
    healthBar->setValue(platform::lerp(healthBar->value(), power->DinoHealthPower(currentSelect) / kPowerBarScale, t));
    if (attackBar)
        attackBar->setValue(platform::lerp(attackBar->value(), power->DinoAttackPower(currentSelect) / kPowerBarScale, t));
}

void MenuController::update() {
    // The phone's back key leaves the game from anywhere in the menu.
    if (device().input().getKeyDown("escape")) device().application().quit();
}

// --- view changes ------------------------------------------------------------------------------------

void MenuController::CameraOnA() {
    // With a fade set, the flags written after this call are the ones ChangeCamera reads when the
    // fade ends. Exactly one of the two is true after each of the three view methods.
    startFadeIn();
    chooserView = true;
    mainView = false;
    hideOver13Content();
}

void MenuController::CameraOnB() {
    startFadeIn();
    // Going back to the main view is where a locked breed looked at in the chooser is dropped
    // again, since SelectBreed stores locked breeds too.
    CheckLocksForce();
    mainView = true;
    chooserView = false;
    hideOver13Content();
}

void MenuController::CameraOnC() {
    startFadeIn();
    chooserView = true;
    mainView = false;
    // Hides the panel left over from an earlier choice while the fade runs. ChangeCamera then
    // opens the adult tab, and SelectBreed shows or hides the panel afresh for the breed chosen
    // there.
    setShown(lockPanel, false);
    hideOver13Content();
}

void MenuController::ChangeCamera() {
    // Hands over from one fade to the other: fadeIn has covered the screen by now, and fadeOut
    // uncovers it while the cameras are swapped below.
    if (fadeIn) {
        fadeIn->object().setActive(false);
        fadeIn->setEnabled(false);
    }
    if (fadeOut) {
        fadeOut->object().setActive(true);
        fadeOut->setEnabled(true);
        fadeOut->playForward();
    }
    // The main view is tested first, and with neither flag set only the fades change. One camera
    // is enabled and the other disabled in each branch, so the two never render together.
    if (mainView) {
        if (mainCamera) mainCamera->setEnabled(true);
        if (chooserCamera) chooserCamera->setEnabled(false);
        if (cageDisplay) {
            // The old animals are removed before the unlocked ones are prepared; the other way
            // round, the removal would come after the new set was asked for.
            cageDisplay->sendMessage("DestroyMenuAnimals");
            cageDisplay->sendMessage("PrepareUnlockedAnimals");
        }
    } else if (chooserView) {
        if (mainCamera) mainCamera->setEnabled(false);
        if (chooserCamera) chooserCamera->setEnabled(true);
        // SelectBreed skips the cage change when the selection is the same as before. The animals
        // are destroyed on the next line, so the old selection is forgotten here to make even a
        // repeated breed 1 send "ChangeCage" again.
        currentSelect.clear();
        if (cageDisplay) cageDisplay->sendMessage("DestroyMenuAnimals");
        // Opening the tab really chooses its first breed, so each entry into the chooser stores
        // breed 1 as "HorseBreed" until the player picks another.
        AdultHorsesSelected();
        profileOf(device()).setInt("VisitedChangePet", 1);
    }
}

// --- the chooser -------------------------------------------------------------------------------------

void MenuController::AdultHorsesSelected() {
    openTab(adultTab.get(), rareTab.get(), kAdultTabFirst, kAdultCycle);
}

void MenuController::FoalsSelected() {
    // Both events are sent on each opening of the rare tab, before the breed choice that may send
    // its own view event.
    device().analytics().event(std::string(kRareSelectedEvent));
    device().analytics().event(std::string(kRareTabEvent));
    openTab(rareTab.get(), adultTab.get(), kRareTabFirst, kRareCycle);
}

void MenuController::NextAnimal() { step(1); }
void MenuController::PrevAnimal() { step(-1); }

void MenuController::ChangeAnimalButtonAppear() {
    setShown(nextButton, true);
    setShown(prevButton, true);
}

void MenuController::SelectBreed(std::int32_t breed, const std::string& displayName, const std::string& /*unused*/,
                                 const std::string& currency) {
    platform::Device& d = device();
    Profile profile = profileOf(d);
    // Stored at once, locked or not. The lock test below only decides what the panel shows;
    // CheckLocksForce is what keeps a locked breed from staying chosen.
    profile.setInt("HorseBreed", breed);

    if (effectPoint) {
        // The index must stay within 0 to 2, as effectTemplates holds three names. An empty name
        // means that no burst is shown for that draw.
        const auto& effect = effectTemplates[static_cast<std::size_t>(d.random().range(0, 3))];
        if (!effect.empty()) d.instantiate(effect, effectPoint->position(), effectPoint->rotation());
    }

    if (breedNameLabel) {
        // CheckLocksForce hides this label when it drops a locked breed, so it has to be switched
        // on again and not just given a new text.
        breedNameLabel->object().setActive(true);
        breedNameLabel->text = displayName;
    }
    if (shop) shop->UpdateHorseBuy();
    UpdateHorseshoesChangeScreen();

    if (profile.getInt(unlockKey(breed)) != 1) {
        setShown(lockPanel, true);
        // Exactly one price group is shown. Any text other than "coins" counts as crystals, so a
        // caller passing another spelling would get the crystal price.
        const bool coins = currency == currencyText(Currency::Coins);
        setChildShown(lockPanel, kCoinPriceChild, coins);
        setChildShown(lockPanel, kCrystalPriceChild, !coins);
    } else {
        setShown(lockPanel, false);
    }

    // The cage is rebuilt only when the selection changes: choosing breed 8 twice sends one
    // "ChangeCage". currentSelect is also the key by which fixedUpdate looks up the power for the
    // bars, so it is set even without a cage display.
    const std::string selection = chooserId(breed);
    if (currentSelect != selection && cageDisplay) cageDisplay->sendMessage("ChangeCage", {Value(breed)});
    currentSelect = selection;

    const std::int32_t level = huntLevel();
    profile.setInt("CurrentLevel", level);
    rememberedName = displayName;
    setText(huntLevelLabel, std::string(kHuntLevelPrefix) + std::to_string(level));
}

void MenuController::LockedDialog() {
    if (lockedSound) lockedSound->play();
    if (dialogBox)
        dialogBox->show(DialogKind::Message, kLockedIcon, std::string(kLockedTitle), std::string(kLockedSubtitle),
                        std::string(kLockedBody));
}

// --- buttons of the main view ------------------------------------------------------------------------

void MenuController::ToggleMusicButton() {
    Profile profile = profileOf(device());
    // Any stored value but 1 counts as off, so the first press on a fresh profile turns the music
    // on. MusicToggle reads the same key when it is created.
    if (profile.getInt("MusicOn") == 1) {
        profile.setInt("MusicOn", 0);
        setText(musicLabel, std::string(kMusicOff));
        if (musicSource) musicSource->stop();
    } else {
        profile.setInt("MusicOn", 1);
        setText(musicLabel, std::string(kMusicOn));
        if (musicSource) musicSource->play();
    }
}

void MenuController::ToggleOnlineButton() {
    Profile profile = profileOf(device());
    if (profile.getInt("OnlineMode") == 1) {
        profile.setInt("OnlineMode", 0);
        setText(multiplayerLabel, std::string(kMultiplayerOff));
        device().analytics().event(std::string(kMultiplayerOffEvent));
    } else {
        profile.setInt("OnlineMode", 1);
        setText(multiplayerLabel, std::string(kMultiplayerOn));
    }
}

void MenuController::SocialMediaUnlock() {
    // An open dialog is left alone, so this offer never replaces a message the player is still
    // reading.
    if (!dialogBox || dialogBox->isOpen()) return;
    dialogBox->show(DialogKind::SocialMedia, kFollowIcon, std::string(kFollowTitle), std::string(kFollowSubtitle),
                    std::string(kFollowBody));
}

void MenuController::InstagramClick() { socialLink("Instagram Click", kInstagramSetting); }
void MenuController::FacebookClick() { socialLink("FBClick", kFacebookSetting); }
void MenuController::TwitterClick() { socialLink("TwitterClick", kTwitterSetting); }

void MenuController::ChangePetVisited() { device().analytics().event(std::string(kChangePetEvent)); }

void MenuController::DeActivateAllBG() {
    for (const auto& background : backgrounds) setShown(background, false);
}

void MenuController::ResetGame() {
    // Wiping the profile is limited to Windows; elsewhere the call does nothing. The labels on
    // screen are not refreshed here, and the defaults come back when awake next runs in the menu.
    if (device().application().platform() != platform::PlatformKind::Windows) return;
    profileOf(device()).deleteAll();
}

// --- refreshes -----------------------------------------------------------------------------------------

void MenuController::UpdateHorseshoesMainScreen() {
    // The check is repeated here because balanceChanged calls the refreshes directly, without
    // passing through awake, and this component also exists in the world scene.
    if (inWorldScene()) return;
    Profile profile = profileOf(device());
    setText(mainCoinLabel, std::to_string(profile.getInt("hShoes")));
    setText(mainCrystalLabel, std::to_string(profile.getInt("Gems")));
}

void MenuController::UpdateHorseshoesChangeScreen() {
    if (inWorldScene()) return;
    Profile profile = profileOf(device());
    setText(chooserCoinLabel, std::to_string(profile.getInt("hShoes")));
    setText(chooserCrystalLabel, std::to_string(profile.getInt("Gems")));
}

void MenuController::balanceChanged(Currency /*currency*/) {
    UpdateHorseshoesMainScreen();
    UpdateHorseshoesChangeScreen();
}

void MenuController::CheckLocksForce() {
    Profile profile = profileOf(device());
    // At most one breed can be reset, because after the reset "HorseBreed" is 1 and n has already
    // passed it. With 7 stored and "Breed7Unlock" at 0, the pass for n = 7 stores 1 and later
    // passes find no match. With breed 1 stored, the reset writes the same value back.
    for (BreedId n = kFirstBreed; n <= kLastBreed; ++n) {
        if (profile.getInt("HorseBreed") == n && profile.getInt(unlockKey(n)) == 0) {
            // Breed 1 is the fallback whatever its own key says.
            profile.setInt("HorseBreed", kFirstBreed);
            // The label may still carry the name of the breed that was just dropped.
            setShown(breedNameLabel, false);
        }
    }
    // Runs whether or not a breed was reset, so a call to this method also brings the level in the
    // profile and on the label up to date. Unlike the balance refreshes, it has no scene check and
    // does its work in the world as well.
    const std::int32_t level = huntLevel();
    profile.setInt("CurrentLevel", level);
    setText(huntLevelLabel, std::string(kHuntLevelPrefix) + std::to_string(level));
}

void MenuController::chooseSoon(BreedId breed) {
    // By name and a moment later: the choice runs after the purchase that asked for it.
    invoke(chooserId(breed), 0.0f);
}

// --- helpers -----------------------------------------------------------------------------------------

bool MenuController::inWorldScene() const {
    // An object without a scene counts as being in the menu.
    const platform::Scene* scene = object().scene();
    return scene && scene->name() == kWorldScene;
}

void MenuController::selectFromChooser(BreedId breed) {
    const Breed* b = findBreed(breed);
    // A number with no table entry, or with an entry that isn't defined, changes nothing: the
    // profile, the shop and the current selection stay as they were.
    if (!b || !b->defined()) return;
    const std::string currency(currencyText(b->currency));
    // Set before SelectBreed, which calls the shop's UpdateHorseBuy and should find the currency
    // of the new breed in place.
    if (shop) shop->currency = currency;
    SelectBreed(breed, std::string(b->caption), "", currency);
    // Breed 1 sends no view event, since it is also chosen automatically each time the adult tab
    // opens. Choosing breed 8 sends "breed8view".
    if (breed != kFirstBreed) device().analytics().event("breed" + std::to_string(breed) + "view");
}

void MenuController::openTab(platform::Object* shown, platform::Object* hidden, BreedId first,
                             std::span<const BreedId> breeds) {
    if (shown) shown->setActive(true);
    if (hidden) hidden->setActive(false);
    selectFromChooser(first);
    // The cycle is rebuilt from the tab's list with the index at its start. In the adult tab that
    // is breed 1, so the next arrow leads to breed 8.
    cycleIndex = 0;
    cycle.clear();
    for (BreedId b : breeds) cycle.push_back(chooserId(b));
}

void MenuController::step(int by) {
    setShown(nextButton, false);
    setShown(prevButton, false);
    invoke("ChangeAnimalButtonAppear", kArrowsHiddenSeconds);
    // The arrows are hidden and their return scheduled before this check, so they come back even
    // when no tab has filled the cycle. It also guards the remainder below against division by
    // zero.
    if (cycle.empty()) return;
    const auto size = static_cast<std::int32_t>(cycle.size());
    // Adding size before the second remainder keeps the index from going negative, as C++ rounds
    // division towards zero. Stepping back from 0 in the adult cycle of 14 gives -1, then 13,
    // which is breed 5; stepping on from 13 gives 14 % 14 = 0.
    cycleIndex = ((cycleIndex + by) % size + size) % size;
    // By name and a moment later, as the chooser's buttons would: the choice runs after this step.
    invoke(cycle[static_cast<std::size_t>(cycleIndex)], 0.0f);
}

void MenuController::startFadeIn() {
    // Without a fade there is nothing to wait for, so the view changes at once.
    if (!fadeIn) {
        ChangeCamera();
        return;
    }
    fadeIn->object().setActive(true);
    fadeIn->setEnabled(true);
    fadeIn->playForward();
    // The view changes once the fade has covered the screen.
    cancelInvoke("ChangeCamera");
    // Cancelling first leaves a single pending change, timed from the latest request. With a fade
    // of 0.5 seconds and requests at 0 and 0.3, ChangeCamera runs once, at 0.8, and acts on the
    // flags of the second request.
    invoke("ChangeCamera", fadeIn->duration);
}

void MenuController::hideOver13Content() {
    // This only ever hides. With a value other than 0 the object keeps whatever state it had.
    if (profileOf(device()).getInt("Over13") == 0) setShown(over13Object, false);
}

void MenuController::socialLink(std::string_view event, std::string_view setting) {
    platform::Device& d = device();
    d.analytics().event(std::string(event));
    const std::string& url = d.setting(setting);
    if (url.empty()) d.log().warning("No address is set for " + std::string(setting) + ".");
    else if (!d.browser().open(url)) d.log().warning("The browser could not open " + url);
    // Stored after the attempt and whatever its result, so the unlock of breed 24 doesn't depend
    // on the page opening.
    profileOf(d).setInt(unlockKey(kSocialMediaBreed), 1);
}

// Worked out from the profile on each call and not kept in the component. Callers write the result
// to "CurrentLevel" themselves.
std::int32_t MenuController::huntLevel() { return BreedExperience(profileOf(device())).CalcPlayerLevel(); }

// --- MusicToggle ---------------------------------------------------------------------------------------

void MusicToggle::describe(platform::Operations<MusicToggle>& ops) {
    ops.field("musicSource", &MusicToggle::musicSource);
}

void MusicToggle::awake() {
    // A source set in the scene comes first; otherwise the one on this object is used, and with
    // neither nothing happens.
    platform::AudioSource* source = musicSource ? musicSource.get() : object().get<platform::AudioSource>();
    if (!source) return;
    // The stop matters for a source that is already playing when this runs. A missing or other
    // value than 1 means silence, the same rule as in ToggleMusicButton.
    if (profileOf(device()).getInt("MusicOn") == 1) source->play();
    else source->stop();
}

// --- PCMenu --------------------------------------------------------------------------------------------

void PCMenu::describe(platform::Operations<PCMenu>& ops) {
    ops.field("colliderObject1", &PCMenu::colliderObject1);
    ops.field("colliderObject2", &PCMenu::colliderObject2);
    ops.field("hiddenObjects", &PCMenu::hiddenObjects);
}

void PCMenu::awake() {
    // On other platforms the menu keeps its colliders and buttons as the scene has them.
    if (device().application().platform() != platform::PlatformKind::Windows) return;
    // Every box collider on the two objects is disabled, but the objects themselves stay active,
    // unlike the hidden ones below. An unset reference is skipped.
    for (const auto& holder : {colliderObject1, colliderObject2})
        if (holder)
            for (platform::BoxCollider* box : holder->getAll<platform::BoxCollider>()) box->setEnabled(false);
    for (const auto& hidden : hiddenObjects) setShown(hidden, false);
}

}  // namespace fw::game
