// What an editor would store for "Connect": the menu's and the lobby's widgets on the 1280 x 720
// canvas, the panel groups they move in, and the buttons bound to the menu's and the lobby's
// operations. Objects a component holds are named after its field.

#include "scenes/connect_scene.h"

#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "combat/dino_power.h"
#include "frontend/dialog_layout.h"
#include "frontend/first_pass.h"
#include "frontend/widget_builders.h"
#include "gamekit/gui_transition.h"
#include "menu/lobby.h"
#include "menu/main_menu.h"
#include "menu/wallet_screen_layout.h"
#include "progression/buy_horses.h"
#include "progression/buy_trails.h"
#include "platform/engine/device.h"
#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "progression/cage_menu.h"
#include "scenekit/effects.h"

namespace fw::scenes {

using namespace platform;

namespace {

// The layers are spaced far apart because widgets add small offsets to them: the status line sits
// at 10 + 5 = 15, still below the chooser's 30, and the chooser's price labels at 30 + 2 = 32,
// still below the wallet's 60. Keep new offsets smaller than these gaps.
constexpr int kMenuDepth = 10;
constexpr int kChooserDepth = 30;
constexpr int kFadeDepth = 80;
constexpr int kWalletDepth = 60;  // over the chooser, under the fades and the dialog box
constexpr int kChooserGroup = 3;

constexpr std::string_view kTrailerHint = "Watch the trailer to unlock this flyer!";
constexpr std::array<std::string_view, 6> kTrailCaptions{"No Trail", "Trail 1", "Trail 2", "Trail 3", "Trail 4", "Trail 5"};

// The particle bursts of a breed choice; each clears itself away.
constexpr std::array<std::string_view, 3> kChoiceBursts{"ChoiceBurstStars", "ChoiceBurstLeaves", "ChoiceBurstSparks"};

using game::addWidget;

Label& label(Scene& scene, std::string name, Object* parent, Rect rect, std::string_view content, int fontSize,
             int depth) {
    return game::buildLabel(scene, std::move(name), parent, rect, content, fontSize, depth);
}

Button& button(Scene& scene, std::string name, Object* parent, Rect rect, std::string_view caption, int depth,
               int captionSize = 24) {
    return game::buildButton(scene, std::move(name), parent, rect, caption, depth, captionSize);
}

// A panel of one group: it starts out unless it is the first thing the menu shows.
PanelAnimation& panel(Scene& scene, std::string name, Object* parent, bool startsIn) {
    Object& o = scene.create(std::move(name), parent);
    auto& p = o.add<PanelAnimation>();
    // Only the main menu passes true. The other panels are put out here, so nothing but a
    // transition of their group brings them in.
    if (!startsIn) p.setOut();
    return p;
}

// Templates belong to the device and outlive one build of the menu, so a burst that is already
// registered is skipped. The same name table later fills the menu's effect list, which keeps the
// two in step.
void registerChoiceBursts(Device& device) {
    for (std::string_view name : kChoiceBursts) {
        if (device.templates().contains(name)) continue;
        Object& burst = device.templates().create(std::string(name));
        burst.add<ParticleEmitter>().play();
        burst.add<game::DestroyEffect>();
    }
}

// The menu's cage and one model per breed, tagged so that clearing the stage finds them.
constexpr std::string_view kMenuCageTemplate = "MenuCage";
constexpr std::string_view kMenuModelTemplate = "MenuBreed";  // 1 to 32
constexpr Vec3 kDisplayAnchorAt{0, 1, 6};
constexpr Vec3 kLineUpStart{-7.5f, 0, 9};
constexpr float kLineUpSpacing = 1.5f;
constexpr int kLineUpRow = 8;

// The cage and each model are checked separately, so a partly filled library gets only what it
// lacks. All of them carry the same tag, which is what lets one search by tag clear the whole
// stage.
void registerMenuDisplay(Device& device) {
    if (!device.templates().contains(kMenuCageTemplate)) {
        Object& cage = device.templates().create(std::string(kMenuCageTemplate));
        cage.setTag(std::string(game::kMenuAnimalTag));
        cage.add<Renderer>().texture = "cage";
        auto& opening = cage.add<Animation>();
        // ClampForever holds the clip's last frame, so the cage stays open once the clip has run.
        // Since automatic play is off, the cage stands closed until something starts the clip.
        opening.addClip("CageOpen", 1.5f, WrapMode::ClampForever);
        opening.defaultClip = "CageOpen";
        opening.playAutomatically = false;
    }
    for (int n = 1; n <= game::kMenuBreeds; ++n) {
        const std::string name = std::string(kMenuModelTemplate) + std::to_string(n);
        if (device.templates().contains(name)) continue;
        Object& model = device.templates().create(name);
        model.setTag(std::string(game::kMenuAnimalTag));
        model.add<Renderer>().texture = "breed " + std::to_string(n);
    }
}

}  // namespace

// Builds in order of dependency: widgets first, then the components that refer to them, and the
// bindings last, since a binding needs a reference to its target. The objects are created without
// looking for existing ones, so a second call on the same scene would double them; only the
// templates are guarded against that.
void buildConnect(Scene& scene) {
    Device& device = scene.device();
    registerChoiceBursts(device);

    // --- cameras and music ---
    Object& mainCameraObject = scene.create("mainCamera");
    mainCameraObject.setTag("MainCamera");
    auto& mainCamera = mainCameraObject.add<Camera>();
    Object& chooserCameraObject = scene.create("chooserCamera");
    auto& chooserCamera = chooserCameraObject.add<Camera>();
    // The chooser's camera starts off so that the main camera shows the menu first. Both are
    // handed to the MenuController further down.
    chooserCamera.setEnabled(false);

    Object& musicObject = scene.create("musicSource");
    auto& music = musicObject.add<AudioSource>();
    music.clip = makeClip("menu music", 120.0f);
    music.loop = true;
    musicObject.add<game::MusicToggle>().musicSource = Ref<AudioSource>(&music);

    Object& transitions = scene.create("transition");
    // Made before any panel, because each section below files its panel into one of this
    // component's groups as it goes. The menu, the lobby, the shop and the wallet screen all
    // receive this same instance.
    auto& transition = transitions.add<game::GUITransition>();
    Object& effectPoint = scene.create("effectPoint");
    effectPoint.setPosition({0, 1, 4});
    // The cage display: the chooser's stage glides on its anchor; the line-up stands in rows.
    registerMenuDisplay(device);
    Object& cageDisplay = scene.create("cageDisplay");
    auto& cageMenu = cageDisplay.add<game::CageMenu>();
    Object& anchor = scene.create("displayAnchor");
    anchor.setPosition(kDisplayAnchorAt);
    Object& linePoints = scene.create("linePoints");
    // Eight points to a row, 1.5 apart in both directions. LinePoint1 (i = 0) stands at (-7.5, 0,
    // 9) and LinePoint8 at (3, 0, 9); LinePoint10 (i = 9) has column 1 and row 1 and stands at
    // (-6, 0, 10.5). The integer division has to happen before the cast, or the rows would slant.
    for (int i = 0; i < game::kMenuBreeds; ++i)
        scene.create("LinePoint" + std::to_string(i + 1), &linePoints)
            .setPosition(kLineUpStart + Vec3{kLineUpSpacing * static_cast<float>(i % kLineUpRow), 0,
                                             kLineUpSpacing * static_cast<float>(i / kLineUpRow)});
    cageMenu.displayAnchor = anchor.ref();
    cageMenu.linePoints = linePoints.ref();
    // These lookups go by name and depend on registerMenuDisplay having run above.
    cageMenu.cageTemplate = Ref<Object>(device.templates().find(kMenuCageTemplate));
    // Pushed in breed order, so breed n sits at index n - 1: "MenuBreed1" is entry 0.
    for (int n = 1; n <= game::kMenuBreeds; ++n)
        cageMenu.breedModels.emplace_back(device.templates().find(std::string(kMenuModelTemplate) + std::to_string(n)));

    Object& uiRoot = scene.create("uiRoot");
    // The depths i - 4 come out as -3, -2 and -1, which keeps all three skies behind the menu's
    // widgets at 10. Their names are used again below, where the menu collects them.
    for (int i = 1; i <= 3; ++i) {
        Object& background = scene.create("background" + std::to_string(i), &uiRoot);
        addWidget<Image>(background, {0, 0, kCanvasWidth, kCanvasHeight}, i - 4).sprite = "menu sky " + std::to_string(i);
    }
    // A child of the root and not of a panel, so it does not move with any panel group and can
    // show connection messages whichever panel is in.
    Label& status = label(scene, "statusLabel", &uiRoot, {240, 620, 800, 50}, "", 28, kMenuDepth + 5);

    // --- group 2: the main menu ---
    auto& mainPanel = panel(scene, "mainMenuPanel", &uiRoot, true);
    // The group number is what the transition operations are named by: "In2" brings in this group,
    // "In3" the chooser's. A panel filed under another number would no longer answer to the
    // bindings at the end.
    transition.group2.emplace_back(&mainPanel);
    Object& main = mainPanel.object();
    Label& playerName = label(scene, "playerNameLabel", &main, {40, 640, 400, 50}, "", 32, kMenuDepth);
    Label& huntLevel = label(scene, "huntLevelLabel", &main, {40, 590, 400, 40}, "", 24, kMenuDepth);
    Label& mainCoins = label(scene, "mainCoinLabel", &main, {940, 640, 140, 40}, "0", 24, kMenuDepth);
    Label& mainCrystals = label(scene, "mainCrystalLabel", &main, {1100, 640, 140, 40}, "0", 24, kMenuDepth);
    // Tapping a balance opens the coins-and-crystals screen at its page.
    Button& mainCoinButton = button(scene, "mainCoinButton", &main, {940, 590, 140, 40}, "Get Coins", kMenuDepth);
    Button& mainCrystalButton =
        button(scene, "mainCrystalButton", &main, {1100, 590, 140, 40}, "Crystals", kMenuDepth);
    Button& play = button(scene, "playButton", &main, {490, 300, 300, 90}, "Play", kMenuDepth);
    play.hotkey = "p";
    Button& changeAnimal = button(scene, "changeAnimalButton", &main, {490, 190, 300, 70}, "Change Animal", kMenuDepth);
    // A new player's pointer at the chooser, until they have been there once.
    Label& chooserHint =
        label(scene, "chooserHint", &main, {800, 200, 300, 50}, "Pick your Dinosaur here!", 22, kMenuDepth);
    // This component sits on the main menu's panel object, not on the menu controller's, so the
    // Change Animal button needs a separate binding aimed at this object.
    auto& firstPass = main.add<game::FirstPass>();
    firstPass.chooserHint = chooserHint.object().ref();
    firstPass.firstPassHints = {chooserHint.object().ref()};
    Button& musicButton = button(scene, "musicButton", &main, {40, 40, 180, 80}, "", kMenuDepth);
    // Relies on the button builder placing the caption label at child 0; the result is
    // dereferenced unchecked, so a change to that layout would break here. The caption starts
    // empty and the label is handed to the menu controller. Renaming it keeps to the rule that an
    // object is named after the field holding it.
    Label& musicLabel = *musicButton.object().child(0)->get<Label>();
    musicButton.object().child(0)->setName("musicLabel");
    Button& onlineButton = button(scene, "multiplayerButton", &main, {240, 40, 220, 80}, "", kMenuDepth);
    Label& multiplayerLabel = *onlineButton.object().child(0)->get<Label>();
    onlineButton.object().child(0)->setName("multiplayerLabel");
    Button& social = button(scene, "socialMediaButton", &main, {1060, 40, 180, 80}, "Free Dino", kMenuDepth);
    Object& over13 = scene.create("over13Object", &main);
    label(scene, "Label", &over13, {40, 540, 400, 40}, "Open chat", 20, kMenuDepth);

    // --- group 5: connecting ---
    auto& connectingPanel = panel(scene, "connectingPanel", &uiRoot, false);
    transition.group5.emplace_back(&connectingPanel);
    Button& cancelConnect =
        button(scene, "cancelConnectButton", &connectingPanel.object(), {540, 200, 200, 70}, "Back", kMenuDepth);

    // --- group 11: the online choice ---
    auto& choicePanel = panel(scene, "onlineChoicePanel", &uiRoot, false);
    transition.group11.emplace_back(&choicePanel);
    Button& joinRandom =
        button(scene, "joinRandomButton", &choicePanel.object(), {340, 320, 280, 90}, "Join Random", kMenuDepth);
    Button& advanced =
        button(scene, "advancedButton", &choicePanel.object(), {660, 320, 280, 90}, "Advanced", kMenuDepth);

    // --- group 4: the room list and the room-name input ---
    auto& advancedPanel = panel(scene, "advancedPanel", &uiRoot, false);
    transition.group4.emplace_back(&advancedPanel);
    Object& advancedObject = advancedPanel.object();
    Object& gridObject = scene.create("roomListGrid", &advancedObject);
    auto& grid = addWidget<Grid>(gridObject, {80, 120, 560, 460}, kMenuDepth);
    // A cell is as wide as the grid, which makes the list a single column, and 4 units taller than
    // the 56-unit entry, which leaves a gap between rows. The grid's 460 units of height hold
    // seven whole cells (420).
    grid.cellWidth = 560;
    grid.cellHeight = 60;
    Object& inputObject = scene.create("roomNameInput", &advancedObject);
    auto& roomName = addWidget<TextInput>(inputObject, {700, 420, 480, 60}, kMenuDepth);
    roomName.placeholder = "Room name";
    Button& create =
        button(scene, "createRoomButton", &advancedObject, {700, 320, 480, 70}, "Create Room", kMenuDepth);

    // One entry of the room list, copied into the grid for every room that can be joined.
    Object& entry = scene.create("roomEntry", &uiRoot);
    addWidget<Button>(entry, {0, 0, 560, 56}, kMenuDepth + 1);
    addWidget<Image>(scene.create("Background", &entry), {0, 0, 560, 56}, kMenuDepth).sprite = "room entry";
    addWidget<Label>(scene.create("RoomLabel", &entry), {10, 0, 540, 56}, kMenuDepth + 2).fontSize = 20;
    addWidget<Label>(scene.create("ExtraLabel", &entry), {400, 0, 150, 56}, kMenuDepth + 2).fontSize = 16;
    entry.add<game::RoomListButtonClick>();
    // The pattern itself must not appear in the menu. The lobby gets it as its entry template and
    // reaches the parts through the copy, so the child names above belong to what it works with.
    entry.setActive(false);

    // --- group 6: joining ---
    auto& joiningPanel = panel(scene, "joiningPanel", &uiRoot, false);
    transition.group6.emplace_back(&joiningPanel);
    label(scene, "joiningLabel", &joiningPanel.object(), {340, 320, 600, 80}, "Joining...", 36, kMenuDepth);

    // --- the animal chooser, over the main menu while the chooser view is on ---
    // The chooser moves as panel group 3, so that a purchase without enough money can hand over to
    // the coins-and-crystals screen.
    Object& chooser = scene.create("animalChooser", &uiRoot);
    // Unlike the other panels this one is not set out here. The whole object is deactivated once
    // its widgets are built, so showing it takes activation as well as the slide of its group.
    auto& chooserPanel = chooser.add<PanelAnimation>();
    transition.group(kChooserGroup).emplace_back(&chooserPanel);
    // The headings of the two tabs occupy the same rectangle, so they are readable only while one
    // tab is active at a time. The menu controller gets both objects for that switch.
    Object& adultTab = scene.create("adultTab", &chooser);
    label(scene, "Label", &adultTab, {40, 560, 300, 40}, "Adult Animals", 24, kChooserDepth);
    Object& rareTab = scene.create("rareTab", &chooser);
    label(scene, "Label", &rareTab, {40, 560, 300, 40}, "Rare Animals", 24, kChooserDepth);
    Button& adultButton = button(scene, "adultTabButton", &chooser, {40, 620, 200, 60}, "Adults", kChooserDepth);
    Button& rareButton = button(scene, "rareTabButton", &chooser, {260, 620, 200, 60}, "Rare", kChooserDepth);
    Button& next = button(scene, "nextButton", &chooser, {1120, 320, 120, 80}, ">", kChooserDepth);
    next.hotkey = "right";
    Button& prev = button(scene, "prevButton", &chooser, {40, 320, 120, 80}, "<", kChooserDepth);
    prev.hotkey = "left";
    Label& breedName = label(scene, "breedNameLabel", &chooser, {390, 560, 500, 60}, "", 36, kChooserDepth);
    Label& chooserCoins = label(scene, "chooserCoinLabel", &chooser, {940, 640, 140, 40}, "0", 24, kChooserDepth);
    Label& chooserCrystals =
        label(scene, "chooserCrystalLabel", &chooser, {1100, 640, 140, 40}, "0", 24, kChooserDepth);
    auto& healthBar = addWidget<Slider>(scene.create("healthBar", &chooser), {390, 140, 500, 24}, kChooserDepth);
    healthBar.color = Color::green();
    auto& attackBar = addWidget<Slider>(scene.create("attackBar", &chooser), {390, 100, 500, 24}, kChooserDepth);
    attackBar.color = Color::red();
    Button& done = button(scene, "doneButton", &chooser, {1040, 40, 200, 70}, "Done", kChooserDepth);
    Button& chooserCoinButton = button(scene, "chooserCoinButton", &chooser, {940, 590, 140, 40}, "Get Coins", kChooserDepth);
    Button& chooserCrystalButton =
        button(scene, "chooserCrystalButton", &chooser, {1100, 590, 140, 40}, "Crystals", kChooserDepth);

    // The trails, free to choose: none or one of five behind the animal.
    Object& trailsObject = scene.create("BuyTrails", &chooser);
    trailsObject.add<game::BuyTrails>();
    // The index drives the position, the object's name and the operation. Button 0 stands at x =
    // 390 and calls "Trail0Select", which is no trail; button 5 stands at 390 + 85 * 5 = 815 and
    // calls "Trail5Select". Each is 80 wide, leaving gaps of 5.
    for (std::size_t i = 0; i < kTrailCaptions.size(); ++i)
        button(scene, "trail" + std::to_string(i) + "Button", &trailsObject,
               {390 + 85 * static_cast<float>(i), 40, 80, 40}, kTrailCaptions[i], kChooserDepth, 16)
            .bind(trailsObject.ref(), "BuyTrails", "Trail" + std::to_string(i) + "Select");

    // The lock panel: child 2 is the shop's panel with its price and buy button (or, for a flyer whose
    // trailer is unseen, the trailer button), child 3 the mission that opens the animal for free,
    // child 4 shows that the price is in coins, child 5 that it is in crystals.
    Object& lockPanel = scene.create("lockPanel", &chooser);
    // Children are numbered in the order they are created, and the indices above count on it:
    // LockImage 0, LockLabel 1, shopPanel 2, missionLine 3, coinPrice 4, crystalPrice 5. A widget
    // inserted among them shifts all that follow, so add new ones at the end or inside a
    // sub-panel.
    addWidget<Image>(scene.create("LockImage", &lockPanel), {590, 440, 100, 100}, kChooserDepth + 1).sprite = "padlock";
    label(scene, "LockLabel", &lockPanel, {490, 400, 300, 36}, "Locked", 24, kChooserDepth + 1);
    Object& shopPanel = scene.create("shopPanel", &lockPanel);
    Object& buyPanel = scene.create("buyPanel", &shopPanel);
    addWidget<Image>(scene.create("buyBackground", &buyPanel), {470, 240, 340, 150}, kChooserDepth).sprite = "panel";
    // The price stands alone in its tag: the currency beside it is the lock panel's price group.
    Object& priceTag = scene.create("priceTag", &buyPanel);
    Label& price = label(scene, "priceLabel", &priceTag, {490, 350, 150, 36}, "", 26, kChooserDepth + 2);
    Button& buy = button(scene, "buyButton", &buyPanel, {490, 295, 300, 50}, "Unlock", kChooserDepth + 1);
    addWidget<Image>(scene.create("buyFrame", &buyPanel), {490, 295, 300, 50}, kChooserDepth).sprite = "frame";
    label(scene, "buyHint", &buyPanel, {490, 267, 300, 24}, "Tap Unlock to buy", 16, kChooserDepth + 1);
    label(scene, "buyNote", &buyPanel, {490, 243, 300, 22}, "Yours to keep!", 16, kChooserDepth + 1);
    // Lies over the same area as the buy panel, so only one of the two should be active. The shop
    // receives references to both and can switch between them.
    Object& trailerPanel = scene.create("trailerPanel", &shopPanel);
    label(scene, "trailerHint", &trailerPanel, {440, 350, 400, 36}, kTrailerHint, 20, kChooserDepth + 1);
    Button& trailer = button(scene, "trailerButton", &trailerPanel, {490, 290, 300, 50}, "Watch Trailer", kChooserDepth + 1);
    Button& mission = button(scene, "missionLine", &lockPanel, {490, 190, 300, 36}, "", kChooserDepth + 1, 18);
    // Both currency names share one rectangle beside the price; showing the two together would
    // print one over the other.
    label(scene, "coinPrice", &lockPanel, {650, 350, 150, 36}, "Coins", 22, kChooserDepth + 2);
    label(scene, "crystalPrice", &lockPanel, {650, 350, 150, 36}, "Crystals", 22, kChooserDepth + 2);
    chooser.setActive(false);

    // --- the screen fades of a view change, and the panel hidden once the menu is up ---
    Object& fadeInObject = scene.create("fadeIn", &uiRoot);
    addWidget<Image>(fadeInObject, {0, 0, kCanvasWidth, kCanvasHeight}, kFadeDepth).color = Color::black();
    // The tween acts on the black image, not on the scene: going from 0 to 1 it covers the screen
    // in 0.3 s. Its counterpart below sets only the duration and keeps the tween's default end
    // values.
    auto& fadeIn = fadeInObject.add<AlphaTween>();
    fadeIn.from = 0;
    fadeIn.to = 1;
    fadeIn.duration = 0.3f;
    Object& fadeOutObject = scene.create("fadeOut", &uiRoot);
    addWidget<Image>(fadeOutObject, {0, 0, kCanvasWidth, kCanvasHeight}, kFadeDepth).color = Color::black();
    auto& fadeOut = fadeOutObject.add<AlphaTween>();
    fadeOut.duration = 0.3f;
    Object& startHidden = scene.create("startHiddenPanel", &uiRoot);
    // One below the fades: it hides the menu and the chooser, yet a fade still covers it.
    addWidget<Image>(startHidden, {0, 0, kCanvasWidth, kCanvasHeight}, kFadeDepth - 1).sprite = "menu loading";

    Object& lockedSoundObject = scene.create("lockedSound", &uiRoot);
    auto& lockedSound = lockedSoundObject.add<AudioSource>();
    lockedSound.clip = makeClip("locked", 0.6f);

    // --- the dialog box ---
    game::DialogLayout dialog = game::buildDialogBox(scene);
    // A reference to the dialog's root object, taken once because the wallet screen and all the
    // dialog's button bindings need it.
    const Ref<Object> box = dialog.root->ref();

    // --- the coins-and-crystals screen (group 9), the way back is the main menu ---
    game::WalletScreenLayout wallet = game::buildWalletScreen(scene, transition, box, kWalletDepth);
    // The wallet builder makes the screen without this button's bindings, since closing also
    // reaches into the menu and the lobby, which do not exist yet. They are bound at the end.
    Button& closeWallet =
        button(scene, "closeWalletButton", wallet.panel, {900, 550, 120, 50}, "Close", kWalletDepth + 1);

    // --- the shop, awake with the scene (its panel is in the hidden chooser), its sounds and the
    // receiver of its purchase records ---
    Object& shop = scene.create("shop");
    // Makes a child of the shop object holding one sound. The scene object owns the source and the
    // caller gets only a reference, so the sound lives as long as the shop object does.
    auto shopSound = [&](std::string name, std::string clip, float seconds) {
        auto& source = scene.create(std::move(name), &shop).add<AudioSource>();
        source.clip = makeClip(std::move(clip), seconds);
        return Ref<AudioSource>(&source);
    };
    Object& analyticsLogger = scene.create("analyticsLogger");
    analyticsLogger.add<game::HorseBuyAnalytics>();

    // --- the menu and the lobby, on the object that room-list entries look for ---
    Object& holder = scene.create("MenuController");
    holder.setTag(std::string(game::kMenuControllerTag));
    // The menu and the lobby share this object. A binding names an object, a component and an
    // operation, so this one reference serves both and the component name picks between them.
    const Ref<Object> menuRef = holder.ref();

    auto menu = std::make_unique<game::MenuController>();
    // The component is filled in while still detached and attached near the end. Moving the owning
    // pointer does not move the component itself, so this reference stays usable throughout.
    game::MenuController& m = *menu;
    m.transition = Ref<game::GUITransition>(&transition);
    m.mainCamera = Ref<Camera>(&mainCamera);
    m.chooserCamera = Ref<Camera>(&chooserCamera);
    m.fadeIn = Ref<AlphaTween>(&fadeIn);
    m.fadeOut = Ref<AlphaTween>(&fadeOut);
    m.dialogBox = Ref<game::DialogBox>(dialog.box);
    m.over13Object = over13.ref();
    m.effectPoint = effectPoint.ref();
    // The effect list needs room for at least the three names of the table; a fourth burst would
    // need a fourth place there.
    for (std::size_t i = 0; i < kChoiceBursts.size(); ++i) m.effectTemplates[i] = std::string(kChoiceBursts[i]);
    m.playerNameLabel = Ref<Label>(&playerName);
    m.huntLevelLabel = Ref<Label>(&huntLevel);
    m.breedNameLabel = Ref<Label>(&breedName);
    m.lockedSound = Ref<AudioSource>(&lockedSound);
    m.mainCoinLabel = Ref<Label>(&mainCoins);
    m.mainCrystalLabel = Ref<Label>(&mainCrystals);
    m.chooserCoinLabel = Ref<Label>(&chooserCoins);
    m.chooserCrystalLabel = Ref<Label>(&chooserCrystals);
    m.adultTab = adultTab.ref();
    m.rareTab = rareTab.ref();
    m.lockPanel = lockPanel.ref();
    m.cageDisplay = cageDisplay.ref();
    m.healthBar = Ref<Slider>(&healthBar);
    m.attackBar = Ref<Slider>(&attackBar);
    m.nextButton = next.object().ref();
    m.prevButton = prev.object().ref();
    m.musicLabel = Ref<Label>(&musicLabel);
    m.multiplayerLabel = Ref<Label>(&multiplayerLabel);
    m.musicSource = Ref<AudioSource>(&music);
    // The loop that made the backgrounds kept no references, so they are found again by name. Both
    // loops must run over the same numbers, and the list ends up in order: "background1" at index
    // 0.
    for (int i = 1; i <= 3; ++i)
        m.backgrounds.push_back(Ref<Object>(scene.findIncludingInactive("background" + std::to_string(i))));
    m.startHiddenPanel = startHidden.ref();

    // The shop opens the first breed as it wakes, before the menu checks its locks.
    auto buyHorses = std::make_unique<game::BuyHorses>();
    buyHorses->dialogBox = Ref<game::DialogBox>(dialog.box);
    buyHorses->menu = menuRef;
    buyHorses->priceLabel = Ref<Label>(&price);
    buyHorses->analyticsLogger = analyticsLogger.ref();
    buyHorses->transition = Ref<game::GUITransition>(&transition);
    buyHorses->walletScreen = Ref<game::BuyHorseshoes>(wallet.screen);
    buyHorses->buyPanel = buyPanel.ref();
    buyHorses->trailerPanel = trailerPanel.ref();
    buyHorses->cageDisplay = cageDisplay.ref();
    // Calls the helper above, which creates the sound object at this point, before the shop
    // component is attached.
    buyHorses->purchaseSound = shopSound("purchaseSound", "purchase", 1.0f);
    buyHorses->unlockSound = shopSound("unlockSound", "unlock fanfare", 2.0f);
    buyHorses->failSound = shopSound("failSound", "purchase refused", 0.8f);
    buyHorses->music = Ref<AudioSource>(&music);
    buyHorses->missionLine = mission.object().ref();
    const Ref<Object> shopRef = shop.ref();
    // Taken before the move, which leaves the owning pointer null. The menu needs it on the line
    // after the attachment.
    game::BuyHorses& buyHorsesShop = *buyHorses;
    shop.attach(std::move(buyHorses));
    m.shop = Ref<game::BuyHorses>(&buyHorsesShop);

    // The lobby comes first: it closes any connection left from an earlier visit before the menu starts.
    auto lobby = std::make_unique<game::Connect>();
    game::Connect& c = *lobby;
    c.transition = Ref<game::GUITransition>(&transition);
    c.roomNameInput = Ref<TextInput>(&roomName);
    c.dialogBox = Ref<game::DialogBox>(dialog.box);
    c.statusLabel = Ref<Label>(&status);
    c.roomEntryTemplate = entry.ref();
    c.roomListGrid = Ref<Grid>(&grid);
    c.menuController = Ref<game::MenuController>(&m);
    c.animalChooser = chooser.ref();
    holder.add<game::DinoPower>();
    // The order of attachment carries the two rules stated above: the shop went on its own object
    // first, then comes the lobby, and the menu last. Swapping these lines would let the menu
    // start before the lobby has closed an old connection.
    holder.attach(std::move(lobby));
    holder.attach(std::move(menu));

    // --- bindings ---
    play.bind(menuRef, "Connect", "Play");
    // Bindings on one button add up, and this button collects five: the camera, two notes that the
    // chooser was visited, the lobby's call to show the chooser, and the panel slide. The
    // component and operation names are plain strings, so the compiler does not notice when one is
    // renamed in its class.
    changeAnimal.bind(menuRef, "MenuController", "CameraOnA");
    changeAnimal.bind(menuRef, "MenuController", "ChangePetVisited");
    changeAnimal.bind(main.ref(), "FirstPass", "FirstPassChangePetVisited");
    changeAnimal.bind(menuRef, "Connect", "ShowSelectAnimal");
    // Done undoes the view change through the menu and then the chooser's display through the
    // lobby, the counterparts of two of the calls made by Change Animal.
    done.bind(menuRef, "MenuController", "CameraOnB");
    done.bind(menuRef, "Connect", "HideSelectAnimal");
    musicButton.bind(menuRef, "MenuController", "ToggleMusicButton");
    onlineButton.bind(menuRef, "MenuController", "ToggleOnlineButton");
    social.bind(menuRef, "MenuController", "SocialMediaUnlock");
    adultButton.bind(menuRef, "MenuController", "AdultHorsesSelected");
    // The operation's name differs from the button's caption: the Rare tab is served by
    // "FoalsSelected", as the Adults tab is by "AdultHorsesSelected".
    rareButton.bind(menuRef, "MenuController", "FoalsSelected");
    next.bind(menuRef, "MenuController", "NextAnimal");
    prev.bind(menuRef, "MenuController", "PrevAnimal");
    buy.bind(shopRef, "BuyHorses", "BuyHorseAttempt");
    trailer.bind(shopRef, "BuyHorses", "WatchYT");
    mission.bind(menuRef, "MenuController", "LockedDialog");
    // The number in this literal is the chooser's panel group and has to change along with
    // kChooserGroup.
    changeAnimal.bind(transitions.ref(), "GUITransition", "In3");
    const Ref<Object> walletRef = wallet.root->ref();
    // Each of the four balance buttons gets two bindings: one slides from its own group to the
    // wallet's, the other selects the page. From the main menu the starting group is 2, from the
    // chooser 3; coins use "SelectHorseshoes" and crystals "SelectGems". The tuples deduce the
    // page as a plain character pointer, so names of different length still give entries of one
    // type, as the list requires.
    for (auto [b, from, page] : {std::tuple{&mainCoinButton, 2, "SelectHorseshoes"}, std::tuple{&mainCrystalButton, 2, "SelectGems"},
                                 std::tuple{&chooserCoinButton, kChooserGroup, "SelectHorseshoes"},
                                 std::tuple{&chooserCrystalButton, kChooserGroup, "SelectGems"}}) {
        b->bind(transitions.ref(), "GUITransition", game::GUITransition::transitionName(from, game::kWalletGroup));
        b->bind(walletRef, "BuyHorseshoes", page);
    }
    // Back from the screen is back on the main menu with the chooser closed; opening the chooser
    // again slides it back in.
    closeWallet.bind(transitions.ref(), "GUITransition",
                     game::GUITransition::transitionName(game::kWalletGroup, 2));
    // The same two calls as the Done button. They run whether the screen was entered from the menu
    // or from the chooser, so the chooser ends up closed in either case.
    closeWallet.bind(menuRef, "MenuController", "CameraOnB");
    closeWallet.bind(menuRef, "Connect", "HideSelectAnimal");
    // Backing out takes two steps in the lobby: leaving it, and the same reset that its name ties
    // to a failed attempt.
    cancelConnect.bind(menuRef, "Connect", "LeaveLobby");
    cancelConnect.bind(menuRef, "Connect", "ResetAfterFail");
    joinRandom.bind(menuRef, "Connect", "JoinRandomRoom");
    advanced.bind(menuRef, "Connect", "AdvancedJoin");
    create.bind(menuRef, "Connect", "CreateRoom");
    // The input's event lists are filled directly with the target, component and operation that a
    // button's bind call takes. Submitting the text runs the same operation as the Create Room
    // button, while each change passes through "ChangeRoomName".
    roomName.onChange.push_back({menuRef, "Connect", "ChangeRoomName", {}, false});
    roomName.onSubmit.push_back({menuRef, "Connect", "CreateRoom", {}, false});

    // The rules: accepting goes online, declining back to the menu.
    dialog.setCaption(0, "Accept");
    // Dialog buttons are addressed by their index in the box: 0 and 1 answer the rules, 6 to 8
    // open the social pages. Every button bound here also gets "DialogHide", without which the box
    // would stay up after the answer.
    dialog.button(0).bind(box, "DialogBox", "DialogHide");
    dialog.button(0).bind(menuRef, "Connect", "PlayOnlineAccepted");
    dialog.setCaption(1, "Decline");
    dialog.button(1).bind(box, "DialogBox", "DialogHide");
    dialog.button(1).bind(transitions.ref(), "GUITransition", "In2");
    dialog.button(2).bind(box, "DialogBox", "DialogHide");
    // The social-media prompt: following any of the three pages unlocks the Grey Dilo.
    constexpr std::array<std::pair<int, std::string_view>, 3> kSocialButtons{
        {{6, "InstagramClick"}, {7, "FacebookClick"}, {8, "TwitterClick"}}};
    constexpr std::array<std::string_view, 3> kSocialCaptions{"Instagram", "Facebook", "Twitter"};
    // The two tables run in parallel, so entry i of one belongs to entry i of the other: i = 1
    // captions button 7 "Facebook" and binds it to "FacebookClick". A new page has to be added to
    // both at the same position.
    for (std::size_t i = 0; i < kSocialButtons.size(); ++i) {
        const auto& [index, operation] = kSocialButtons[i];
        dialog.setCaption(index, std::string(kSocialCaptions[i]));
        dialog.button(index).bind(menuRef, "MenuController", std::string(operation));
        dialog.button(index).bind(box, "DialogBox", "DialogHide");
    }
    dialog.button(9).bind(box, "DialogBox", "DialogHide");

    // On the desktop the social-media prompt does not apply.
    Object& pcMenuObject = scene.create("pcMenu");
    auto pcMenu = std::make_unique<game::PCMenu>();
    // The list is filled before the component is attached, so the button to hide is already known
    // when the component starts.
    pcMenu->hiddenObjects.push_back(social.object().ref());
    pcMenuObject.attach(std::move(pcMenu));
}

}  // namespace fw::scenes
