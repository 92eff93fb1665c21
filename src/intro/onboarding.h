#pragma once
// A first-time player's way in: `StoryIntro` asks the age band, gives the player a name (generated,
// or typed and passed through the language filter), greets them and hands over to quick play.
// `FlyOverCamera` tells the island's story on the first arrival in the world (the first-pass hints
// are the front end's `FirstPass`); `FunFacts` and `DotDotDot` liven up the waits.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/first_pass.h"
#include "gamekit/dialog_box.h"
#include "gamekit/gui_transition.h"
#include "intro/quick_play.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"
#include "social/random_lists.h"

namespace fw::game {

struct WordLists;

// What a typed name comes to.
enum class NameCheck {
    Banned,    // on the ban list: the custom name page goes for good
    Refused,   // caught by the language filter
    TooShort,  // 2 characters or fewer
    Accepted,
};
// The ban list is asked first, so a name caught by both lists counts as banned. Without lists
// nothing typed can be vouched for, and the name is refused.
NameCheck checkTypedName(const WordLists* lists, std::string_view name);

class StoryIntro : public platform::Behaviour<StoryIntro> {
public:
    FW_COMPONENT(StoryIntro)
    static void describe(platform::Operations<StoryIntro>& ops);

    void start() override;

    // Scene references.
    platform::Ref<DialogBox> dialogBox;
    platform::Ref<RandomNameList> nameList;
    platform::Ref<platform::Label> generatedNameLabel;
    platform::Ref<platform::Object> customPage;
    platform::Ref<platform::Object> generatedPage;
    platform::Ref<platform::TextInput> nameInput;
    platform::Ref<platform::Label> messageLabel;
    platform::Ref<platform::Object> customButton;
    // The age band's buttons: they belong to the name step and go with it once a name is taken.
    platform::Ref<platform::Object> agePanel;
    platform::Ref<StoryController> storyController;
    bool nameAccepted = false;

    void Over13();
    void Under13();
    void SelectedAgeAlready();
    void SelectedAgeWait();
    void RandomName();
    void CustomSelected();
    void FixedSelected();
    void SubmitNameForChecks();
    void AcceptName();
    void AcceptNameWait();
    void GetExcited();

private:
    void ShowLoading();
};

// The story of the island, told once by the camera flying over it.
struct StoryStep {
    std::string_view text;
    float nextAfter;  // seconds until the next step; 0 for the last
};
inline constexpr std::array<StoryStep, 6> kStorySteps{{
    {"Welcome to Zevi Zureza!", 5.0f},
    {"You must become the strongest Dinosaur to Survive! You can become stronger by hunting other Dinosaurs.",
     10.0f},
    {"You can only Hunt other Dinosaurs who are in HUNT MODE.", 7.0f},
    {"You can also complete missions and unlock caged Dinosaurs.", 10.0f},
    {"Once you unlock a Dinosaur, you are able to play as that creature!", 10.0f},
    {"Missions will also unlock many worlds such as Volcano Land. Good luck!", 0.0f},
}};

// The fly-over's panel groups of the world's transitions: the story panel and the skip button. The
// world's group 5 is the player list's biography, so the story panel has group 4, which nothing else
// in the world moves: the fly-over and the biography never bring each other in.
inline constexpr int kFlyOverStoryGroup = 4;
inline constexpr int kFlyOverSkipGroup = 6;

class FlyOverCamera : public platform::Behaviour<FlyOverCamera> {
public:
    FW_COMPONENT(FlyOverCamera)
    static void describe(platform::Operations<FlyOverCamera>& ops);

    void start() override;

    platform::Ref<GUITransition> transition;
    platform::Ref<platform::Object> flyOverAnimation;
    platform::Ref<platform::Object> cages;  // the cage controller
    platform::Ref<platform::Label> storyLabel;
    platform::Ref<platform::Object> hiddenDuringFlyOver;
    platform::Ref<platform::Object> joystick;

    void StartFlyOver();
    void NoNeedFlyOver();
    void Story1() { storyStep(0); }
    void Story2() { storyStep(1); }
    void Story3() { storyStep(2); }
    void Story4() { storyStep(3); }
    void Story5() { storyStep(4); }
    void Story6() { storyStep(5); }
    void ShowSkip();
    void GetJoystick();
    void EndFlyOver();

private:
    void storyStep(std::size_t index);
    bool introSeen();
};

// 42 entries: the last repeats the first, which so comes up twice as often.
inline constexpr std::size_t kFunFactCount = 42;
const std::array<std::string_view, kFunFactCount>& funFacts();

// A random dinosaur fact in the label on its own object.
class FunFacts : public platform::Behaviour<FunFacts> {
public:
    FW_COMPONENT(FunFacts)

    void start() override;
};

// Types its own label out again, three characters a second, a second after each Repeat.
class DotDotDot : public platform::Behaviour<DotDotDot> {
public:
    FW_COMPONENT(DotDotDot)
    static void describe(platform::Operations<DotDotDot>& ops);

    static constexpr float kCharsPerSecond = 3.0f;

    void Repeat();
    void Repeat1();
};

}  // namespace fw::game
