/*
 * Drives the world screen on a simulated device: zoom, hints, timed effects, photos, quitting, and
 * the rules for leaving an idle or paused world. screen() builds the scene with the widgets wired
 * up and hands back a Screen; a test then calls operations or feeds input, advances time with
 * run() and looks at the widgets, the recorded analytics and the name of the current scene. Many
 * effects are timed, so their tests stop shortly before a deadline and again just after it.
 */
#include "world/game_controller.h"

#include <gtest/gtest.h>

#include "gamekit/dialog_box.h"
#include "gamekit/game_state.h"
#include "gamekit/gui_transition.h"
#include "support/device_frames.h"
#include "platform/engine/ui.h"
#include "profile/device_profile.h"

namespace fw::game {
namespace {

using platform::Device;
using platform::Object;
using platform::Scene;
using platform::testing::frames;

// The device owns the scene that the pointers here refer to. Once a test has moved on to another
// scene it asks for scene() alone and leaves them untouched.
struct Screen {
    std::unique_ptr<Device> device;
    GameController* screen = nullptr;
    DialogBox* dialog = nullptr;
    platform::PanelAnimation* dialogPanel = nullptr;  // counts how often the dialog came in
    platform::PanelAnimation* group1Panel = nullptr;  // a panel of the screen's group 1
    Object* joystick = nullptr;

    Object& named(std::string_view name) const { return *device->activeScene()->findIncludingInactive(name); }
    std::string scene() const { return device->activeScene()->name(); }
    // Turns seconds into steps of 0.02. Adding 0.5 rounds to the nearest step; without it a
    // quotient that lands a hair under 198 for 3.96 seconds would be cut to 197.
    void run(double seconds) { frames(*device, static_cast<int>(seconds / 0.02 + 0.5)); }
};

// The world screen with every widget it drives; `before` runs on the device before the scene starts.
Screen screen(std::function<void(Device&)> before = {}) {
    Screen s;
    s.device = platform::testing::deviceWithScene([&s, before](Scene& scene) {
        Device& d = scene.device();
        d.state<GameState>().OfflinePlay = true;
        // Runs ahead of the GameController's creation, so state and profile values set here are in
        // place when the screen starts.
        if (before) before(d);
        auto& screen = scene.create("GameController").add<GameController>();
        s.screen = &screen;
        Object& description = scene.create("descriptionLabel");
        description.add<platform::Label>();
        description.add<platform::Typewriter>();
        screen.descriptionLabel = description.ref();
        screen.firstMoveHint = scene.create("firstMoveHint").ref();
        for (int i = 1; i <= 4; ++i) screen.debugWidgets.push_back(scene.create("debug" + std::to_string(i)).ref());
        for (int i = 1; i <= 2; ++i) {
            Object& flash = scene.create("hurt" + std::to_string(i));
            flash.add<platform::PanelAnimation>().setOut();
            screen.hurtWidgets.push_back(flash.ref());
        }
        auto sound = [&](const char* name) {
            auto& source = scene.create(name).add<platform::AudioSource>();
            source.clip = platform::makeClip(name, 0.5f);
            return platform::Ref<platform::AudioSource>(&source);
        };
        screen.eatSound = sound("eatSound");
        screen.shutterSound = sound("shutterSound");
        screen.uiRoot = scene.create("uiRoot").ref();
        Object& dialog = scene.create("DialogBox");
        s.dialog = &dialog.add<DialogBox>();
        s.dialogPanel = &scene.create("dialogPanel", &dialog).add<platform::PanelAnimation>();
        s.dialog->dialogPanel = s.dialogPanel;
        screen.dialogBox = dialog.ref();
        Object& quit = scene.create("quitOverlay");
        quit.setActive(false);
        screen.quitOverlay = quit.ref();
        Object& transition = scene.create("transition");
        auto& panels = transition.add<GUITransition>();
        s.group1Panel = &scene.create("group1Panel").add<platform::PanelAnimation>();
        panels.group1.push_back(s.group1Panel);
        screen.transition = transition.ref();
        screen.keyHidden = scene.create("keyHidden").ref();
        Object& joystick = scene.create("Joystick Left");
        // The stick is not handed to the screen like the other widgets; the screen has to find it
        // by itself before it can hide it for a photo.
        joystick.setTag("Joystick");
        s.joystick = &joystick;
    });
    for (const char* next : {"Connect", "Initialise"}) s.device->catalog().add(next, [](Scene&) {});
    frames(*s.device);
    return s;
}

TEST(GameController, ZoomStaysBetweenTwoAndSix) {
    Screen s = screen();
    EXPECT_EQ(s.screen->zoom, 4);
    std::vector<std::int32_t> zoomingIn, zoomingOut;
    for (int i = 0; i < 3; ++i) {
        // Zooming in lowers the number, from 4 to 3 to 2, where the third call changes nothing.
        s.screen->ZoomIn();
        zoomingIn.push_back(s.screen->zoom);
    }
    s.screen->zoom = 4;
    for (int i = 0; i < 3; ++i) {
        s.screen->ZoomOut();
        zoomingOut.push_back(s.screen->zoom);
    }
    EXPECT_EQ(zoomingIn, (std::vector<std::int32_t>{3, 2, 2}));
    EXPECT_EQ(zoomingOut, (std::vector<std::int32_t>{5, 6, 6}));

    // The keys: "p" zooms in, "o" out.
    s.device->input().pressKey("p");
    s.run(0.02);
    // The loop above left zoom at 6. "p" is never let go, so reaching 6 again after "o" shows that
    // a key counts once when pressed, not on each step it is held.
    EXPECT_EQ(s.screen->zoom, 5);
    s.device->input().pressKey("o");
    s.run(0.02);
    EXPECT_EQ(s.screen->zoom, 6);
}

TEST(GameController, StartResetsTheScreenAndHidesWhatTheProfileSays) {
    struct Case {
        int debugHide;
        bool moved;
    };
    for (Case c : {Case{1, true}, Case{0, false}}) {
        Screen s = screen([c](Device& d) {
            Profile profile = profileOf(d);
            profile.setInt("DebugHide", c.debugHide);
            if (c.moved) profile.setInt("Moved", 1);
            d.state<GameState>().OverlayState = Overlay::Dialog;
        });
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.named("debug" + std::to_string(i)).activeSelf(), c.debugHide != 1);
        EXPECT_EQ(s.named("firstMoveHint").activeSelf(), !c.moved);
        EXPECT_EQ(s.device->state<GameState>().OverlayState, Overlay::None);
        EXPECT_FALSE(s.screen->keyboardMode);
        EXPECT_FALSE(s.screen->keepOpen);
    }
}

TEST(GameController, TheDescriptionLineTypesItsTextAndClearsFourSecondsAfterDescriptionOff) {
    Screen s = screen();
    s.screen->DescriptionAdd("Go Hunting.", 3);
    EXPECT_EQ(s.screen->description(), "Go Hunting.");
    // description() gives the whole text at once while the typewriter has shown no letter of it
    // yet.
    EXPECT_EQ(s.named("descriptionLabel").get<platform::Typewriter>()->shown(), 0u);
    s.run(1);
    EXPECT_TRUE(s.named("descriptionLabel").get<platform::Typewriter>()->finished());
    s.screen->DescriptionOff();
    // The four seconds count from DescriptionOff: 198 steps keep the text, and three more, 4.02
    // seconds in all, clear it.
    s.run(3.96);
    EXPECT_EQ(s.screen->description(), "Go Hunting.");
    s.run(0.06);
    EXPECT_EQ(s.screen->description(), "");
}

TEST(GameController, TheHurtFlashComesInAfterATenthAndGoesAfterSixTenths) {
    Screen s = screen();
    auto* flash = s.named("hurt1").get<platform::PanelAnimation>();
    s.screen->RedHurt();
    // Five steps, exactly a tenth, are not enough; the sixth brings the flash in. The same holds
    // for the end: 5 + 1 + 24 = 30 steps make six tenths, and the 31st sends it out.
    s.run(0.1);
    EXPECT_EQ(flash->inCount(), 0);
    s.run(0.02);
    EXPECT_EQ(flash->inCount(), 1);
    EXPECT_TRUE(s.named("hurt2").activeSelf());
    s.run(0.48);
    EXPECT_EQ(flash->outCount(), 0);
    s.run(0.02);
    EXPECT_EQ(flash->outCount(), 1);
    EXPECT_EQ(s.named("hurt2").get<platform::PanelAnimation>()->outCount(), 1);
}

TEST(GameController, APhotoHidesTheControlsForOneAndAHalfSecondsThenSaysItWasSaved) {
    Screen s = screen();
    s.screen->TakePhoto();
    EXPECT_FALSE(s.joystick->activeSelf());
    EXPECT_FALSE(s.named("uiRoot").activeSelf());
    auto& shots = static_cast<platform::RecordingScreenshots&>(s.device->screenshots());
    EXPECT_EQ(shots.saved, (std::vector<std::string>{"Fernwild/A Fernwild Adventure 2027-01-04 10.00.00"}));
    EXPECT_EQ(s.named("shutterSound").get<platform::AudioSource>()->playCount(), 1);
    auto& analytics = static_cast<platform::RecordingAnalytics&>(s.device->analytics());
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"took_photo"}));

    // 74 steps end at 1.48 seconds with the controls still hidden; two more pass 1.5, where the
    // controls return and the dialog opens together.
    s.run(1.48);
    EXPECT_FALSE(s.named("uiRoot").activeSelf());
    EXPECT_FALSE(s.dialog->isOpen());
    EXPECT_EQ(s.dialogPanel->inCount(), 0);
    s.run(0.04);
    EXPECT_TRUE(s.joystick->activeSelf());
    EXPECT_TRUE(s.named("uiRoot").activeSelf());
    ASSERT_TRUE(s.dialog->isOpen());
    EXPECT_EQ(s.dialogPanel->inCount(), 1);
    const DialogBox& d = *s.dialog;
    EXPECT_EQ(d.shownKind(), 2);
    EXPECT_EQ(d.shownIcon(), 4);
    EXPECT_EQ(d.shownTitle(), "Success");
    EXPECT_EQ(d.shownSubtitle(), "Screenshot saved");
    EXPECT_EQ(d.shownBody(), "You can find it in your photo gallery!");
}

TEST(GameController, QuittingAsksFirstAndThenGoesToTheMenu) {
    Screen s = screen();
    // Quit asks and already reports the analytics event, yet stays in the scene; ActuallyQuit
    // makes the change, without a step in between.
    s.screen->Quit();
    EXPECT_TRUE(s.named("quitOverlay").activeSelf());
    s.run(0.02);  // the panel group moves a moment after it is asked to
    EXPECT_EQ(s.group1Panel->outCount(), 1);
    auto& analytics = static_cast<platform::RecordingAnalytics&>(s.device->analytics());
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"quit_to_menu"}));
    EXPECT_EQ(s.scene(), "Test");
    s.screen->ActuallyQuit();
    EXPECT_EQ(s.scene(), "Connect");
}

TEST(GameController, EightHundredIdleSecondsSendThePlayerBackToTheMenu) {
    Screen s = screen();
    // 700 + 799.9 seconds is far beyond 800, so staying here proves that the reset starts the
    // count afresh; the last 0.2 takes it past the limit.
    s.run(700);
    s.screen->ResetIdleTimer();
    s.run(799.9);
    EXPECT_EQ(s.scene(), "Test");
    s.run(0.2);
    EXPECT_EQ(s.scene(), "Connect");
}

TEST(GameController, EveryInputTheGameReceivesRestartsTheIdleTime) {
    struct Case {
        const char* what;
        std::function<void(Screen&)> press;
        std::function<void(Screen&)> letGo;  // itself an input where the player lets go
    };
    auto nothing = [](Screen&) {};
    const std::vector<Case> cases{
        {"key", [](Screen& s) { s.device->input().pressKey("w"); }, [](Screen& s) { s.device->input().releaseKey("w"); }},
        {"stick", [](Screen& s) { s.device->input().setAxis("Vertical", 1); },
         [](Screen& s) { s.device->input().setAxis("Vertical", 0); }},
        {"touch", [](Screen& s) { s.device->input().setTouches({platform::Touch{1, {100, 100}}}); },
         [](Screen& s) { s.device->input().setTouches({}); }},
        {"button",
         [](Screen& s) {
             auto& button = s.named("debug1").add<platform::Button>();
             EXPECT_TRUE(button.click());
         },
         nothing},
        {"typing", [](Screen& s) { s.named("debug2").add<platform::TextInput>().setText("Rex"); }, nothing},
    };
    for (const auto& c : cases) {
        Screen s = screen();
        s.run(700);
        c.press(s);
        s.run(0.1);
        c.letGo(s);
        // Whichever of press and release restarted the count last, 799.9 or 799.8 seconds have
        // passed here and 800.3 or 800.2 after the next run, so one pair of figures fits both
        // kinds of case.
        s.run(799.8);
        EXPECT_EQ(s.scene(), "Test") << c.what;
        s.run(0.4);
        EXPECT_EQ(s.scene(), "Connect") << c.what;
    }
}

TEST(GameController, AStickHeldStillKeepsTheWorldOpen) {
    Screen s = screen();
    s.device->input().setAxis("Horizontal", 1);
    // The axis is set once and does not change for longer than the 800 seconds, so a held stick
    // has to count as input all the time.
    s.run(900);
    EXPECT_EQ(s.scene(), "Test");
}

TEST(GameController, SendingTheAppAwayLeavesAnOnlineWorldUnlessKeptOpen) {
    struct Case {
        bool offline;
        bool keepOpen;
        const char* scene;
    };
    for (Case c : {Case{true, false, "Test"}, Case{false, true, "Test"}, Case{false, false, "Initialise"}}) {
        Screen s = screen();
        // screen() starts offline, so the case is set afterwards. The scene is checked right after
        // setPaused, with no step in between.
        s.device->state<GameState>().OfflinePlay = c.offline;
        if (c.keepOpen) s.screen->KeepOpenTrue();
        s.device->setPaused(true);
        EXPECT_EQ(s.scene(), c.scene) << "offline " << c.offline << ", kept open " << c.keepOpen;
    }
    // Coming back changes nothing.
    Screen s = screen();
    s.device->state<GameState>().OfflinePlay = false;
    s.screen->KeepOpenTrue();
    s.device->setPaused(true);
    // Keeping open ends while the app is away, so the condition to leave is now met; the world
    // stays because it is weighed on going away and not on coming back.
    s.screen->KeepOpenFalse();
    s.device->setPaused(false);
    EXPECT_EQ(s.scene(), "Test");
}

TEST(GameController, SmallOperationsOfTheScreen) {
    Screen s = screen();
    s.screen->EnableKeyboard();
    EXPECT_TRUE(s.screen->keyboardMode);
    s.screen->MovedFirst();
    EXPECT_FALSE(s.named("firstMoveHint").activeSelf());
    s.screen->EatFX();
    EXPECT_TRUE(s.named("eatSound").get<platform::AudioSource>()->isPlaying());
    s.screen->HideDebug();
    EXPECT_FALSE(s.named("debug3").activeSelf());
    s.device->input().pressKey("q");
    s.run(0.02);
    EXPECT_FALSE(s.named("keyHidden").activeSelf());
}

}  // namespace
}  // namespace fw::game
