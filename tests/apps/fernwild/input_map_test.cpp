// The key map and the router that turns keys and clicks into the device's input.

#include <gtest/gtest.h>

#include "apps/fernwild/client_test_support.h"
#include "fernwild/input_map.h"
#include "fernwild/scene_renderer.h"
#include "support/device_frames.h"

namespace fw::client {
namespace {

using namespace platform;
using K = KeyAction::Kind;
using testing::addButton;
using testing::Recorder;

// One row of the key table. An empty kind means the key has no action; name, axis and value are
// compared too, so a row leaves the ones its action does not use at empty or 0.
struct KeyCase {
    KeyEvent event;
    std::optional<K> kind;
    std::string_view name;  // game key or button name
    std::string_view axis;
    float value;
};

TEST(KeyMap, EachKeyHasItsAction) {
    const KeyCase cases[] = {
        {KeyEvent::special(Key::Up), K::Move, "", "Vertical", 1},
        {KeyEvent::special(Key::Down), K::Move, "", "Vertical", -1},
        {KeyEvent::special(Key::Left), K::Move, "", "Horizontal", -1},
        {KeyEvent::character(U'd'), K::Move, "", "Horizontal", 1},
        {KeyEvent::character(U'W'), K::Move, "", "Vertical", 1},  // caps lock does not matter
        {KeyEvent::character(U'x'), K::GameKey, "x", "", 0},
        {KeyEvent::character(U'r'), K::GameKey, "r", "", 0},
        {KeyEvent::character(U'k'), K::GameKey, "k", "", 0},
        {KeyEvent::character(U'o'), K::GameKey, "o", "", 0},
        {KeyEvent::character(U'p'), K::GameKey, "p", "", 0},
        {KeyEvent::character(U'+'), K::GameKey, "p", "", 0},
        {KeyEvent::character(U'-'), K::GameKey, "o", "", 0},
        {KeyEvent::character(U'q'), K::GameKey, "q", "", 0},
        {KeyEvent::character(U'1'), K::PressButton, "SpeedUpButton", "", 0},
        {KeyEvent::character(U'h'), K::PressButton, "JumpButton", "", 0},
        {KeyEvent::character(U'e'), K::PressButton, "EatButton", "", 0},
        {KeyEvent::character(U'4'), K::PressButton, "KickButton", "", 0},
        {KeyEvent::character(U'5'), K::PressButton, "RearButton", "", 0},
        {KeyEvent::character(U'g'), K::PressButton, "SleepButton", "", 0},
        {KeyEvent::character(U'c'), K::PressButton, "PhotoButton", "", 0},
        {KeyEvent::character(U'm'), K::PressButton, "QuitButton", "", 0},
        {KeyEvent::character(U'v'), K::PressButton, "CameraButton", "", 0},
        {KeyEvent::special(Key::Escape), K::Back, "", "", 0},
        {KeyEvent::special(Key::Tab), K::FocusNext, "", "", 0},
        {KeyEvent::special(Key::BackTab), K::FocusPrevious, "", "", 0},
        {KeyEvent::special(Key::Enter), K::Activate, "", "", 0},
        {KeyEvent::character(U'?'), K::Help, "", "", 0},
        {KeyEvent::special(Key::Interrupt), K::Quit, "", "", 0},
        {KeyEvent::character(U'z'), std::nullopt, "", "", 0},
    };
    for (const auto& c : cases) {
        auto action = lookupKey(c.event);
        std::string what = keyLabel(c.event.key, c.event.ch);
        ASSERT_EQ(action.has_value(), c.kind.has_value()) << what;
        if (!action) continue;
        EXPECT_EQ(action->kind, *c.kind) << what;
        EXPECT_EQ(action->name, c.name) << what;
        EXPECT_EQ(action->axis, c.axis) << what;
        EXPECT_EQ(action->value, c.value) << what;
    }
}

TEST(KeyMap, EscapeAloneIsEscapeAndAnAltCombinationIsItsKey) {
    struct Case {
        const char* what;
        std::optional<KeyEvent> following;
        std::optional<Key> key;
        char32_t ch;
    };
    // The second column is the key that arrived after the Esc, or nothing when Esc came alone. An
    // empty third column means the pair yields no key at all.
    const Case cases[] = {
        {"Esc alone", std::nullopt, Key::Escape, 0},
        {"Alt-w walks", KeyEvent::character(U'w'), Key::Char, U'w'},
        {"Alt-x", KeyEvent::character(U'x'), Key::Char, U'x'},
        {"Alt-Up", KeyEvent::special(Key::Up), Key::Up, 0},
        {"Alt-Enter", KeyEvent::special(Key::Enter), Key::Enter, 0},
        {"Alt-Esc is ignored", KeyEvent::special(Key::Escape), std::nullopt, 0},
    };
    for (const auto& c : cases) {
        auto read = readAfterEscape(c.following);
        ASSERT_EQ(read.has_value(), c.key.has_value()) << c.what;
        if (!read) continue;
        EXPECT_EQ(read->key, *c.key) << c.what;
        EXPECT_EQ(read->ch, c.ch) << c.what;
        // Back belongs to a lone Esc. If a combination were read as one, Alt-w would ask to leave
        // instead of walking; Escape itself is left out because it does map to Back.
        if (read->key != Key::Escape) {
            EXPECT_NE(lookupKey(*read)->kind, K::Back) << c.what;
        }
    }
}

// Counts how many frames saw a key go down.
class KeyWatcher : public Behaviour<KeyWatcher> {
public:
    FW_COMPONENT(KeyWatcher)
    void update() override {
        // getKeyDown is true only in the frame the key goes down, so a key held over several
        // frames counts once. Only the three keys listed here are watched.
        for (const char* k : {"x", "o", "escape"})
            if (device().input().getKeyDown(k)) downs[k]++;
    }
    std::map<std::string, int> downs;
};

// A device with a recorder, a key watcher and whatever `more` adds; the router, and the renderer for
// the hotspots.
struct Fixture {
    // Declared before the router, which is built on a reference to it: members are destroyed in
    // reverse order, so the router goes first.
    std::unique_ptr<Device> device;
    std::unique_ptr<InputRouter> router;
    SceneRenderer renderer;
    // 64 columns by 18 rows. The rectangles in the tests use a screen of 1280 by 720 with y
    // upwards, so a cell covers 20 by 40 units; row 0 is y 680 to 720 and row 17 is y 0 to 40.
    CellGrid grid{64, 18};
    Recorder* recorder = nullptr;
    KeyWatcher* watcher = nullptr;
    // The test's clock in seconds. Keys are stamped with it, but only frame() moves it, unless a
    // test sets it directly.
    double now = 0;

    // Builds the scene, then the router, and draws once so that the first key already finds
    // hotspots. The callback receives the scene and the Recorder object, the target for the
    // buttons it adds.
    explicit Fixture(std::function<void(Scene&, Object&)> more = {}) {
        device = platform::testing::deviceWithScene([more](Scene& scene) {
            Object& r = scene.create("Recorder");
            r.add<Recorder>();
            r.add<KeyWatcher>();
            if (more) more(scene, r);
        });
        router = std::make_unique<InputRouter>(*device);
        recorder = device->activeScene()->findComponent<Recorder>();
        watcher = device->activeScene()->findComponent<KeyWatcher>();
        draw();
    }
    void draw() { renderer.render(*device, grid, router->renderOptions()); }
    // The router gets the hotspots of the last drawing, so a click is matched with what was on the
    // grid then, and a change to the scene needs a draw() first.
    void key(KeyEvent e) { router->handle(e, now, renderer.hotspots()); }
    void key(char32_t c) { key(KeyEvent::character(c)); }
    // One frame of the client's loop, `seconds` after the last.
    void frame(double seconds = 0.02) {
        // beforeFrame gets the new time, then the scene updates, then afterFrame runs, so a key
        // pressed before this call is seen by KeyWatcher during advance. The drawing comes last
        // and shows the frame's result.
        now += seconds;
        router->beforeFrame(now);
        device->advance(secondsToMicros(seconds));
        router->afterFrame();
        draw();
    }
};

TEST(InputRouter, AGameKeyGoesDownForOneFrameAndIsLetGo) {
    Fixture f;
    f.key(U'x');
    EXPECT_TRUE(f.device->input().getKey("x"));
    f.frame();
    f.frame(0.1);
    EXPECT_FALSE(f.device->input().getKey("x"));
    EXPECT_EQ(f.watcher->downs["x"], 1);
}

TEST(InputRouter, TwoQuickPressesAreTwoPresses) {
    Fixture f;
    f.key(U'o');
    f.frame(0.02);
    f.key(U'o');  // still held from the first press
    f.frame(0.02);
    // Going by the held state alone would give 1: the router has to let the key go in between, so
    // that the second press is a new key-down.
    EXPECT_EQ(f.watcher->downs["o"], 2);
}

TEST(InputRouter, MovementHoldsTheAxisWhileTheKeyRepeatsThenLetsGo) {
    Fixture f;
    f.key(KeyEvent::special(Key::Up));
    EXPECT_EQ(f.device->input().getAxis("Vertical"), 1);
    f.frame(0.4);  // before the terminal's key repeat starts
    EXPECT_EQ(f.device->input().getAxis("Vertical"), 1);
    f.key(KeyEvent::special(Key::Up));  // a repeat
    // Now 0.52 s after the first press but 0.12 s after the repeat: the hold is counted from the
    // latest event.
    f.frame(0.12);  // past the first hold, within the repeat's
    EXPECT_EQ(f.device->input().getAxis("Vertical"), 1);
    // This makes 0.22 s since the repeat, longer than a repeat's hold lasts, although shorter than
    // the first press's.
    f.frame(0.1);  // no repeat came
    EXPECT_EQ(f.device->input().getAxis("Vertical"), 0);

    f.key(U'a');
    f.key(U'd');  // the other way replaces the first
    EXPECT_EQ(f.device->input().getAxis("Horizontal"), 1);
}

TEST(InputRouter, AKeyHeldWhileAnotherAxisRepeatsStaysDown) {
    // Up is held, then Left: the terminal now repeats only Left, yet Up is still down.
    Fixture f;
    f.key(KeyEvent::special(Key::Up));
    f.frame(0.4);
    f.key(KeyEvent::special(Key::Left));
    // Up was last heard at 0. By the final round the clock stands at 0.4 + 10 * 0.1 = 1.4 s, far
    // past its own hold, so only the repeats of Left can be keeping Vertical at 1.
    for (int i = 0; i < 10; ++i) {
        f.frame(0.1);
        f.key(KeyEvent::special(Key::Left));  // Left's repeats
        ASSERT_EQ(f.device->input().getAxis("Vertical"), 1) << i;
        ASSERT_EQ(f.device->input().getAxis("Horizontal"), -1) << i;
    }
    f.frame(0.2);  // both let go: no repeat came
    EXPECT_EQ(f.device->input().getAxis("Vertical"), 0);
    EXPECT_EQ(f.device->input().getAxis("Horizontal"), 0);
}

TEST(InputRouter, TheFirstMoveTellsTheWorldScreenThePlayerIsOnTheKeyboard) {
    Fixture f([](Scene& scene, Object&) { scene.create("WorldScreen").add<game::GameController>(); });
    auto* screen = f.device->activeScene()->findComponent<game::GameController>();
    f.key(U'w');
    EXPECT_TRUE(screen->keyboardMode);
    screen->keyboardMode = false;
    f.key(U'w');
    f.key(U'x');
    EXPECT_FALSE(screen->keyboardMode) << "told once, on the first move";
}

TEST(InputRouter, AButtonsHotkeyComesBeforeTheKeyMap) {
    // The hotkey is lower case and the key typed is a capital S, so case is ignored. The key map
    // alone would read it as a step back.
    Fixture f([](Scene& scene, Object& r) {
        addButton(scene, "StartAgain", {0, 0, 200, 60}, "Start again", r, "again").hotkey = "s";
    });
    f.key(U'S');
    EXPECT_EQ(f.recorder->pressed, std::vector<std::string>{"again"});
    EXPECT_EQ(f.device->input().getAxis("Vertical"), 0);  // not a step back
}

TEST(InputRouter, ActionKeysPressTheVisibleButtonOfThatNameOrDeed) {
    Fixture f([](Scene& scene, Object& r) {
        // The key map asks for JumpButton, EatButton and PhotoButton. The first is matched despite
        // its case, the second is inactive, and the third bears another name and is found through
        // its click operation.
        addButton(scene, "jumpButton", {0, 0, 200, 60}, "Hunt", r, "hunt");  // names match in any case
        addButton(scene, "EatButton", {200, 0, 200, 60}, "Eat", r, "eat").object().setActive(false);
        addButton(scene, "Shutter", {400, 0, 200, 60}, "", r, "photo").onClick.front().operation = "TakePhoto";
    });
    f.key(U'h');
    f.key(U'e');  // hidden: nothing happens
    f.key(U'c');  // known by what it does
    EXPECT_EQ(f.recorder->pressed, (std::vector<std::string>{"hunt"}));
    // The recorder has no TakePhoto, so the press shows only as the hint on the button.
    auto* shutter = f.device->activeScene()->find("Shutter")->get<Button>();
    EXPECT_EQ(f.router->keyFor(*shutter), "c");
    EXPECT_EQ(f.router->keyFor(*f.device->activeScene()->find("jumpButton")->get<Button>()), "h");
}

TEST(InputRouter, TabMovesTheFocusInReadingOrderAndEnterPresses) {
    // Created in the reverse of reading order, so simply following the order of creation would
    // fail. y grows upwards: 600 lies above 0.
    Fixture f([](Scene& scene, Object& r) {
        addButton(scene, "Lower", {0, 0, 200, 60}, "Lower", r, "lower");
        addButton(scene, "UpperRight", {600, 600, 200, 60}, "Upper right", r, "upper right");
        addButton(scene, "UpperLeft", {0, 600, 200, 60}, "Upper left", r, "upper left");
    });
    f.key(KeyEvent::special(Key::Tab));
    f.key(KeyEvent::special(Key::Enter));
    f.key(KeyEvent::special(Key::Tab));
    f.key(KeyEvent::special(Key::Enter));
    f.key(KeyEvent::special(Key::Tab));
    f.key(KeyEvent::special(Key::Enter));
    f.key(KeyEvent::special(Key::BackTab));
    f.key(KeyEvent::special(Key::Enter));
    EXPECT_EQ(f.recorder->pressed, (std::vector<std::string>{"upper left", "upper right", "lower", "upper right"}));
}

TEST(InputRouter, EnterAnswersAnOpenDialogThatHasOneButton) {
    Fixture f([](Scene& scene, Object& r) {
        addButton(scene, "Photo", {0, 0, 200, 60}, "Photo", r, "photo");  // on the screen, not the dialog
        Object& dialog = scene.create("Dialog");
        Object& panel = scene.create("Panel", &dialog);
        testing::openDialog(dialog, panel);
        // The button is a child of the panel, which makes it the dialog's only one; Photo lies
        // outside and does not count, so Enter has a single answer.
        addButton(scene, "Ok", {500, 300, 200, 60}, "OK", r, "ok", &panel);
    });
    f.key(KeyEvent::special(Key::Enter));
    EXPECT_EQ(f.recorder->pressed, std::vector<std::string>{"ok"});
}

// A dialog over two screen buttons, as the world shows one: Esc answers "No", never leaves.
void dialogOverButtons(Scene& scene, Object& r) {
    // Its hotkey and its place at the bottom left let a test try to reach it by key and by click
    // while the dialog is open.
    addButton(scene, "Photo", {0, 0, 200, 60}, "Photo", r, "photo").hotkey = "c";
    Object& dialog = scene.create("Dialog");
    Object& panel = scene.create("Panel", &dialog);
    testing::openDialog(dialog, panel);
    addButton(scene, "Start", {400, 300, 200, 60}, "Start", r, "start", &panel).depth = 100;
    addButton(scene, "Stop", {700, 300, 200, 60}, "No", r, "no", &panel).depth = 100;
}

TEST(InputRouter, EscapeClosesAnOpenDialogAsItsNoButtonWould) {
    Fixture f(dialogOverButtons);
    f.key(KeyEvent::special(Key::Escape));
    f.key(KeyEvent::special(Key::Escape));  // the test's dialog stays open: "No" again
    EXPECT_EQ(f.recorder->pressed, (std::vector<std::string>{"no", "no"}));
    EXPECT_FALSE(f.device->input().getKey("escape"));
    EXPECT_FALSE(f.router->leavePromptShown(f.now));
}

TEST(InputRouter, ADialogHoldsTheKeyboardAndTheButtonsBehindItTakeNothing) {
    Fixture f(dialogOverButtons);
    for (int i = 0; i < 3; ++i) f.key(KeyEvent::special(Key::Tab));  // Start, No, Start: never Photo
    f.key(KeyEvent::special(Key::Enter));
    f.key(U'c');               // the hotkey of the button behind the dialog
    // Cell (1, 17) covers x 20 to 40 and y 0 to 40, inside Photo's 200 by 60 rectangle.
    f.key(KeyEvent::click(1, 17));  // a click on it
    EXPECT_EQ(f.recorder->pressed, std::vector<std::string>{"start"});
}

TEST(InputRouter, EscapeWithNothingOpenAsksThenASecondOneIsTheBackKey) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, KeyEvent>> keys;  // seconds after the first Esc, key
        bool backKey;
        std::vector<std::string> pressed;
    };
    const KeyEvent esc = KeyEvent::special(Key::Escape);
    // 1.5 s is still in time and 2.5 s is not, so the limit lies between. In the third row g only
    // withdraws the question, and the Esc at 1.0 asks anew. In the last row the g at 0.5 is used
    // up that way and the one at 0.6 reaches the button, which gives one roar.
    const Case cases[] = {
        {"two in time", {{0, esc}, {1.5, esc}}, true, {}},
        {"too late: asks again", {{0, esc}, {2.5, esc}}, false, {}},
        {"any other key stays", {{0, esc}, {0.5, KeyEvent::character(U'g')}, {1.0, esc}}, false, {}},
        {"after staying, keys play", {{0, esc}, {0.5, KeyEvent::character(U'g')}, {0.6, KeyEvent::character(U'g')}},
         false, {"roar"}},
    };
    for (const auto& c : cases) {
        Fixture f([](Scene& scene, Object& r) { addButton(scene, "SleepButton", {0, 0, 200, 60}, "Roar", r, "roar"); });
        for (const auto& [at, key] : c.keys) {
            // The clock is set directly and no frame runs, so a back key pressed by the second Esc
            // is still down when it is checked.
            f.now = at;
            f.key(key);
        }
        EXPECT_EQ(f.device->input().getKey("escape"), c.backKey) << c.what;
        // The prompt is up only if the last key was an Esc that asked: true for the second and
        // third rows, false for the first, where the back key was sent, and for the last, which
        // ends on g.
        EXPECT_EQ(f.router->leavePromptShown(f.now), !c.backKey && c.keys.back().second.key == Key::Escape) << c.what;
        EXPECT_EQ(f.recorder->pressed, c.pressed) << c.what;
    }
}

TEST(InputRouter, ArrowsAndOtherNamedKeysPressTheButtonsWhoseHintsNameThem) {
    Fixture f([](Scene& scene, Object& r) {
        addButton(scene, "Previous", {0, 0, 200, 60}, "<", r, "previous").hotkey = "left";
        addButton(scene, "Next", {200, 0, 200, 60}, ">", r, "next").hotkey = "Right";
        auto& locked = addButton(scene, "Locked", {400, 0, 200, 60}, "Locked", r, "locked");
        locked.hotkey = "up";
        locked.interactable = false;
    });
    f.key(KeyEvent::special(Key::Left));
    f.key(KeyEvent::special(Key::Right));
    f.key(KeyEvent::special(Key::Up));  // owned by a button that cannot be pressed: no step either
    EXPECT_EQ(f.recorder->pressed, (std::vector<std::string>{"previous", "next"}));
    EXPECT_EQ(f.device->input().getAxis("Vertical"), 0);
    EXPECT_EQ(f.device->input().getAxis("Horizontal"), 0);
}

TEST(InputRouter, EnterTypesIntoTheTextInputAndSubmitsIt) {
    Fixture f([](Scene& scene, Object& r) {
        auto& input = scene.create("ChatInput").add<TextInput>();
        input.rect = {0, 0, 600, 60};
        input.onSubmit.push_back({r.ref(), "Recorder", "Submit", {}, true});
    });
    // With a text input and no button in the scene, Enter begins editing; until the next Enter,
    // characters go into the text.
    f.key(KeyEvent::special(Key::Enter));
    ASSERT_TRUE(f.router->editing());
    for (char32_t c : std::u32string_view(U"hix")) f.key(c);
    // Takes back the x, leaving hi; the é that follows is one key but two bytes in UTF-8, C3 A9.
    f.key(KeyEvent::special(Key::Backspace));
    f.key(U'é');
    f.key(KeyEvent::special(Key::Enter));
    EXPECT_FALSE(f.router->editing());
    EXPECT_EQ(f.recorder->submitted, std::vector<std::string>{"hi\xC3\xA9"});
    EXPECT_FALSE(f.device->input().getKey("x"));  // typed, not played
}

TEST(InputRouter, ClicksPressButtonsAndSetSliders) {
    Fixture f([](Scene& scene, Object& r) {
        addButton(scene, "Go", {0, 0, 320, 60}, "Go", r, "go");  // columns 0-15 of 64, the bottom row
        auto& s = scene.create("Volume").add<Slider>();
        s.rect = {0, 640, 640, 40};  // columns 0-31 of row 1: the bar's inside is 1..30
    });
    f.key(KeyEvent::click(5, 17));
    // Column 30 is the last one inside the bar, so the click sets the slider to its full value, 1.
    // Row 1 covers y 640 to 680.
    f.key(KeyEvent::click(30, 1));
    f.key(KeyEvent::click(40, 10));  // nothing there
    EXPECT_EQ(f.recorder->pressed, std::vector<std::string>{"go"});
    EXPECT_FLOAT_EQ(f.device->activeScene()->findComponent<Slider>()->value(), 1.0f);
}

TEST(InputRouter, HelpOpensWithAQuestionMarkAndAnyKeyClosesIt) {
    Fixture f;
    f.key(U'?');
    EXPECT_TRUE(f.router->helpShown());
    // The key that closes the help is used up by that: x would otherwise be a game key and go
    // down.
    f.key(U'x');
    EXPECT_FALSE(f.router->helpShown());
    EXPECT_FALSE(f.device->input().getKey("x"));
    f.key(KeyEvent::special(Key::Interrupt));
    EXPECT_TRUE(f.router->quitRequested());
}

}  // namespace
}  // namespace fw::client
