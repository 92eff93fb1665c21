#pragma once
// The main menu of "Connect": the player's name, hunt level and balances, the animal chooser with its
// two tabs, and the music, multiplayer and social-media buttons. Choosing a breed writes it to the
// profile at once; entering the world is the lobby's business. The same component sits in "Main1",
// where it only answers the balance refreshes (by doing nothing) and the lock check.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gamekit/dialog_box.h"
#include "gamekit/gui_transition.h"
#include "platform/engine/component.h"
#include "platform/engine/media.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"
#include "progression/balance_display.h"
#include "progression/buy_horses.h"
#include "progression/shop_chooser.h"
#include "world/breeds.h"

namespace fw::game {

// The chooser's tabs: the breeds each offers, in stepping order, and the breed shown on opening.
inline constexpr std::array<BreedId, 14> kAdultCycle{1, 8, 24, 6, 4, 7, 12, 13, 20, 21, 3, 10, 11, 5};
inline constexpr std::array<BreedId, 11> kRareCycle{16, 14, 18, 25, 19, 17, 22, 2, 9, 23, 15};
inline constexpr BreedId kAdultTabFirst = 1;
inline constexpr BreedId kRareTabFirst = 19;

// The breed that the following social-media link unlocks.
inline constexpr BreedId kSocialMediaBreed = 24;

// How the lock panel shows a price: its child 4 is the coin price group, child 5 the crystal one.
inline constexpr std::size_t kCoinPriceChild = 4;
inline constexpr std::size_t kCrystalPriceChild = 5;

// Settings holding the game's pages on the three social-media services.
inline constexpr std::string_view kInstagramSetting = "instagramUrl";
inline constexpr std::string_view kFacebookSetting = "facebookUrl";
inline constexpr std::string_view kTwitterSetting = "twitterUrl";

// "coins" or "gems": how the shop prices a breed and which price group the lock panel shows.
std::string_view currencyText(Currency currency);

class MenuController : public platform::Behaviour<MenuController>, public ShopChooser, public BalanceDisplay {
public:
    FW_COMPONENT(MenuController)
    static void describe(platform::Operations<MenuController>& ops);

    void awake() override;
    void fixedUpdate() override;
    void update() override;

    // Set in the scene.
    platform::Ref<GUITransition> transition;
    platform::Ref<platform::Camera> mainCamera;
    platform::Ref<platform::Camera> chooserCamera;
    bool mainView = false;
    bool chooserView = false;
    platform::Ref<platform::AlphaTween> fadeIn;
    platform::Ref<platform::AlphaTween> fadeOut;
    platform::Ref<DialogBox> dialogBox;
    platform::Ref<platform::Object> over13Object;
    platform::Ref<platform::Object> effectPoint;
    // Names of the three particle-burst templates in the device's template library.
    std::array<std::string, 3> effectTemplates;
    platform::Ref<platform::Label> playerNameLabel;
    platform::Ref<platform::Label> huntLevelLabel;
    platform::Ref<platform::Label> breedNameLabel;
    platform::Ref<platform::AudioSource> lockedSound;
    platform::Ref<platform::Label> mainCoinLabel;
    platform::Ref<platform::Label> mainCrystalLabel;
    platform::Ref<platform::Label> chooserCoinLabel;
    platform::Ref<platform::Label> chooserCrystalLabel;
    platform::Ref<platform::Object> adultTab;
    platform::Ref<platform::Object> rareTab;
    platform::Ref<platform::Object> lockPanel;
    platform::Ref<BuyHorses> shop;
    // The menu's cage display ("CageMenu"), spoken to by name.
    platform::Ref<platform::Object> cageDisplay;
    platform::Ref<platform::Slider> healthBar;
    platform::Ref<platform::Slider> attackBar;
    platform::Ref<platform::Object> nextButton;
    platform::Ref<platform::Object> prevButton;
    platform::Ref<platform::Label> musicLabel;
    platform::Ref<platform::Label> multiplayerLabel;
    platform::Ref<platform::AudioSource> musicSource;
    std::vector<platform::Ref<platform::Object>> backgrounds;
    platform::Ref<platform::Object> startHiddenPanel;

    // State.
    std::string currentSelect;
    std::vector<std::string> cycle;
    std::int32_t cycleIndex = 0;
    std::string rememberedName;

    // View changes.
    void CameraOnA();
    void CameraOnB();
    void CameraOnC();
    void ChangeCamera();

    // The chooser.
    void AdultHorsesSelected();
    void FoalsSelected();
    void NextAnimal();
    void PrevAnimal();
    void ChangeAnimalButtonAppear();
    // Breed1Select .. Breed25Select.
    template <BreedId N>
    void BreedSelect() {
        selectFromChooser(N);
    }
    void SelectBreed(std::int32_t breed, const std::string& displayName, const std::string& unused,
                     const std::string& currency);
    void LockedDialog();

    // Buttons of the main view.
    void ToggleMusicButton();
    void ToggleOnlineButton();
    void SocialMediaUnlock();
    void InstagramClick();
    void FacebookClick();
    void TwitterClick();
    void ChangePetVisited();
    void DeActivateAllBG();
    void ResetGame();

    // Refreshes asked for by the lobby, the shop and the chooser.
    void UpdateHorseshoesMainScreen();
    void UpdateHorseshoesChangeScreen();
    void CheckLocksForce() override;
    // A purchase or a paid advert changed the balance while the menu is shown: the main view's and
    // the chooser's labels both show it, whichever view is on screen.
    void balanceChanged(Currency currency) override;

    // The shop's side.
    void chooseSoon(BreedId breed) override;
    platform::Object* lockPanelObject() const override { return lockPanel.get(); }

private:
    template <std::size_t... I>
    static void bindSelections(platform::Operations<MenuController>& ops, std::index_sequence<I...>);

    bool inWorldScene() const;
    void selectFromChooser(BreedId breed);
    void openTab(platform::Object* shown, platform::Object* hidden, BreedId first, std::span<const BreedId> breeds);
    void step(int by);
    void startFadeIn();
    void hideOver13Content();
    void socialLink(std::string_view event, std::string_view setting);
    std::int32_t huntLevel();
};

// Starts or stops the music source on its object by the stored "MusicOn" when it is created.
class MusicToggle : public platform::Behaviour<MusicToggle> {
public:
    FW_COMPONENT(MusicToggle)
    static void describe(platform::Operations<MusicToggle>& ops);

    void awake() override;

    platform::Ref<platform::AudioSource> musicSource;
};

// Trims the menu on the Windows desktop build: the first two objects lose their box colliders and
// the others (buttons that make no sense on a desktop) are hidden.
class PCMenu : public platform::Behaviour<PCMenu> {
public:
    FW_COMPONENT(PCMenu)
    static void describe(platform::Operations<PCMenu>& ops);

    void awake() override;

    platform::Ref<platform::Object> colliderObject1;
    platform::Ref<platform::Object> colliderObject2;
    std::vector<platform::Ref<platform::Object>> hiddenObjects;  // up to eight
};

}  // namespace fw::game
