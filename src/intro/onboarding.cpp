/*
 * Runs the name step of a new player, the story told on first arrival in the world, and two small
 * text effects for waiting screens. The name step leads from a generated or typed name to a
 * greeting, then starts the connection and arms the watchdog of `StoryController`. The story is a
 * chain of timed operations in which one step schedules the next by name. Progress is kept in the
 * device's profile: the player's name, whether typing a name is still offered, and whether the
 * story has been seen. These keys decide what is shown when a scene starts again.
 */
#include "intro/onboarding.h"

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/text.h"
#include "profile/device_profile.h"
#include "social/device_word_lists.h"
#include "social/random_words.h"

namespace fw::game {

namespace {

constexpr std::string_view kChooseNameTitle = "Choose a name.";
constexpr std::string_view kChooseNameSubtitle = "You can't change this later.";
constexpr std::string_view kTypedNameSuggestion = "DinoPlayer1";
constexpr std::string_view kNameRefused = "Some words and special characters not allowed";
constexpr std::string_view kNameTooShort = "Name too short";
constexpr std::string_view kGreetingSubtitle = "Become the strongest Dinosaur!";
constexpr std::string_view kLoadingTitle = "Loading...";
constexpr std::string_view kLoadingSubtitle = "Checking Connection...";

// The smallest accepted length: 2 characters are too short, 3 pass.
constexpr std::size_t kShortestName = 3;
constexpr float kAgeStepDelay = 0.1f;
constexpr float kGreetingDelay = 0.1f;
// Counted from the first story step, so the skip button comes in as the second step is due, also
// at 5 s.
constexpr float kSkipAfter = 5.0f;
constexpr float kJoystickAfter = 1.0f;
constexpr float kRepeatDelay = 1.0f;

// Entry i runs step i of `kStorySteps`, so both arrays need the same length and order, and the
// names must match those bound in `FlyOverCamera::describe`.
constexpr std::array<std::string_view, 6> kStoryOperations{"Story1", "Story2", "Story3",
                                                            "Story4", "Story5", "Story6"};

// Scene references may be unset, so a missing object is passed over and the rest of the step still
// runs.
void show(const platform::Ref<platform::Object>& object, bool shown) {
    if (object) object->setActiveWithChildren(shown);
}

void setText(const platform::Ref<platform::Label>& label, std::string_view text) {
    if (label) label->text = std::string(text);
}

}  // namespace

// The null test comes first because both list checks read through the pointer. Length is tested
// last, so a two-letter word caught by a list is reported as banned or refused, not as too short.
// A name on neither list passes from 3 characters: "Al" is too short, "Rex" is accepted.
NameCheck checkTypedName(const WordLists* lists, std::string_view name) {
    if (!lists) return NameCheck::Refused;
    if (lists->ban.CheckForProfanityBan(name)) return NameCheck::Banned;
    if (lists->filter.CheckForProfanity(name)) return NameCheck::Refused;
    if (platform::characterCount(name) < kShortestName) return NameCheck::TooShort;
    return NameCheck::Accepted;
}

// --- StoryIntro ------------------------------------------------------------------------------------

void StoryIntro::describe(platform::Operations<StoryIntro>& ops) {
    ops.field("dialogBox", &StoryIntro::dialogBox);
    ops.field("nameList", &StoryIntro::nameList);
    ops.field("generatedNameLabel", &StoryIntro::generatedNameLabel);
    ops.field("customPage", &StoryIntro::customPage);
    ops.field("generatedPage", &StoryIntro::generatedPage);
    ops.field("agePanel", &StoryIntro::agePanel);
    ops.field("nameInput", &StoryIntro::nameInput);
    ops.field("messageLabel", &StoryIntro::messageLabel);
    ops.field("customButton", &StoryIntro::customButton);
    ops.field("storyController", &StoryIntro::storyController);
    ops.field("nameAccepted", &StoryIntro::nameAccepted);
    ops.bind("Over13", &StoryIntro::Over13);
    ops.bind("Under13", &StoryIntro::Under13);
    ops.bind("SelectedAgeAlready", &StoryIntro::SelectedAgeAlready);
    // `SelectedAgeAlready` invokes this operation by its name; renaming it means changing both
    // places.
    ops.bind("SelectedAgeWait", &StoryIntro::SelectedAgeWait);
    ops.bind("RandomName", &StoryIntro::RandomName);
    ops.bind("CustomSelected", &StoryIntro::CustomSelected);
    ops.bind("FixedSelected", &StoryIntro::FixedSelected);
    ops.bind("SubmitNameForChecks", &StoryIntro::SubmitNameForChecks);
    ops.bind("AcceptName", &StoryIntro::AcceptName);
    // `AcceptName` schedules the greeting through this name.
    ops.bind("AcceptNameWait", &StoryIntro::AcceptNameWait);
    ops.bind("GetExcited", &StoryIntro::GetExcited);
}

// Opens the name step directly, without the 0.1 s that `SelectedAgeAlready` puts before it.
void StoryIntro::start() {
    Over13();
    SelectedAgeWait();
}

// Both age operations write the same key, so the one that ran last decides: 1 here, 0 from
// `Under13`.
void StoryIntro::Over13() { profileOf(device()).setInt("Over13", 1); }

void StoryIntro::Under13() { profileOf(device()).setInt("Over13", 0); }

void StoryIntro::SelectedAgeAlready() { invoke("SelectedAgeWait", kAgeStepDelay); }

// Opens the name step, and may run more than once: an age button can lead here again after
// `start`. Clearing `nameAccepted` makes the choice open again, while a name already in the
// profile is kept and shown.
void StoryIntro::SelectedAgeWait() {
    nameAccepted = false;
    if (dialogBox)
        dialogBox->show(DialogKind::Message, kIconMissionGiver, std::string(kChooseNameTitle),
                        std::string(kChooseNameSubtitle), "");
    Profile profile = profileOf(device());
    // This must be asked before `RandomName`, which writes the key itself. A profile with a name
    // therefore keeps it and its "FirstPass" value is not touched here.
    if (profile.has("PlayerName")) {
        setText(generatedNameLabel, profile.getText("PlayerName"));
    } else {
        profile.setInt("FirstPass", 1);
        RandomName();
    }
    // Runs last, so the generated page appears with its label already filled.
    FixedSelected();
}

// Makes a new name, shows it and saves it at once. Saving here means `AcceptName` needs no name
// passed to it: the greeting reads the profile. The scene's list is preferred; without one the
// generator draws its numbers from the device's random source.
void StoryIntro::RandomName() {
    platform::Device& d = device();
    const std::string name =
        nameList ? nameList->playerName()
                 : generatedPlayerName([&d](std::int32_t lo, std::int32_t hi) { return d.random().range(lo, hi); });
    setText(generatedNameLabel, name);
    profileOf(d).setText("PlayerName", name);
}

// Puts a suggestion in the input before the page shows. Submitted unchanged, it goes through the
// same checks as any other text.
void StoryIntro::CustomSelected() {
    if (nameInput) nameInput->setText(std::string(kTypedNameSuggestion));
    show(generatedPage, false);
    show(customPage, true);
}

// Shows the generated name's page, both when the name step opens and after a banned name. The
// custom button is only ever hidden here, not shown again, so its visible state must come from the
// scene.
void StoryIntro::FixedSelected() {
    show(agePanel, true);
    show(customPage, false);
    show(generatedPage, true);
    if (profileOf(device()).getInt("FixedSelect") == 1) show(customButton, false);
}

// Checks the typed text and acts on the result. A refused or short name leaves the page open with
// a message for another try, and the profile keeps the name it had. Without an input field the
// text checked is empty.
void StoryIntro::SubmitNameForChecks() {
    platform::Device& d = device();
    d.log().info("checking name");
    const std::string name = nameInput ? nameInput->text() : std::string();
    const WordLists* lists = wordListsOf(d);
    // The log line tells a missing list apart from a name the filter caught, since the player sees
    // the same message for both.
    if (!lists) d.log().error("No word lists to check a typed name against: the name is refused.");
    switch (checkTypedName(lists, name)) {
        case NameCheck::Banned:
            // Stored in the profile, so the custom button stays hidden when the name step is
            // opened later. It has to be set before `FixedSelected`, which reads it to hide the
            // button now. "PlayerName" is not written, so the earlier name remains.
            profileOf(d).setInt("FixedSelect", 1);
            FixedSelected();
            return;
        case NameCheck::Refused:
            setText(messageLabel, kNameRefused);
            return;
        case NameCheck::TooShort:
            setText(messageLabel, kNameTooShort);
            return;
        case NameCheck::Accepted:
            // Saved before `AcceptName`, because the greeting takes the name from the profile and
            // would otherwise show the previous one.
            profileOf(d).setText("PlayerName", name);
            if (dialogBox) dialogBox->DialogHide();
            AcceptName();
            return;
    }
}

// Ends the name step for a typed name and for a generated one, which `RandomName` has already
// saved.
void StoryIntro::AcceptName() {
    nameAccepted = true;
    // The name is taken: its pages leave the screen to the greeting and the loading that follow.
    show(agePanel, false);
    show(generatedPage, false);
    show(customPage, false);
    // Scheduled by name, so it depends on the binding in `describe`. The 0.1 s leaves a gap
    // between the hidden pages and the greeting.
    invoke("AcceptNameWait", kGreetingDelay);
}

// Reads the saved name, so both ways of choosing one end in the same greeting: "Rex" gives "Hi
// Rex!". Without a dialog box there is no greeting.
void StoryIntro::AcceptNameWait() {
    if (!dialogBox) return;
    const std::string title = "Hi " + profileOf(device()).getText("PlayerName") + "!";
    dialogBox->show(DialogKind::NameAccepted, kIconMissionGiver, title, std::string(kGreetingSubtitle), "");
}

// Hands over to quick play: first the connection is started, then the loading dialog appears and
// the watchdog begins to count.
void StoryIntro::GetExcited() {
    if (storyController) storyController->dialogPressedCallback();
    nameAccepted = true;
    ShowLoading();
}

void StoryIntro::ShowLoading() {
    if (storyController) {
        // The start time is set before the watchdog is switched on. With an old value, say 0 at a
        // device time of 20 s, `StoryController::fixedUpdate` would find 20 >= 8 and go offline at
        // once. Reaching the lobby sets the time again.
        storyController->watchStart = device().time();
        storyController->watchdogOn = true;
    }
    if (dialogBox)
        dialogBox->show(DialogKind::Progress, kIconMissionGiver, std::string(kLoadingTitle),
                        std::string(kLoadingSubtitle), "");
}

// --- FlyOverCamera ---------------------------------------------------------------------------------

void FlyOverCamera::describe(platform::Operations<FlyOverCamera>& ops) {
    ops.field("transition", &FlyOverCamera::transition);
    ops.field("flyOverAnimation", &FlyOverCamera::flyOverAnimation);
    ops.field("cages", &FlyOverCamera::cages);
    ops.field("storyLabel", &FlyOverCamera::storyLabel);
    ops.field("hiddenDuringFlyOver", &FlyOverCamera::hiddenDuringFlyOver);
    ops.field("joystick", &FlyOverCamera::joystick);
    // The story steps, the skip button and the joystick are started by `invoke` with these names,
    // so the bindings must keep the same spelling.
    ops.bind("StartFlyOver", &FlyOverCamera::StartFlyOver);
    ops.bind("NoNeedFlyOver", &FlyOverCamera::NoNeedFlyOver);
    ops.bind("Story1", &FlyOverCamera::Story1);
    ops.bind("Story2", &FlyOverCamera::Story2);
    ops.bind("Story3", &FlyOverCamera::Story3);
    ops.bind("Story4", &FlyOverCamera::Story4);
    ops.bind("Story5", &FlyOverCamera::Story5);
    ops.bind("Story6", &FlyOverCamera::Story6);
    ops.bind("ShowSkip", &FlyOverCamera::ShowSkip);
    ops.bind("GetJoystick", &FlyOverCamera::GetJoystick);
    ops.bind("EndFlyOver", &FlyOverCamera::EndFlyOver);
}

// The presence of the key counts, not its value: even a stored 0 would mean the story has been
// seen.
bool FlyOverCamera::introSeen() { return profileOf(device()).has("IntroCagesShown"); }

void FlyOverCamera::start() {
    if (introSeen()) NoNeedFlyOver();
    else StartFlyOver();
}

// Moves the story panel in and tells the first step without delay. The world's controls are put
// away one second later by `GetJoystick`.
void FlyOverCamera::StartFlyOver() {
    if (transition) transition->In<kFlyOverStoryGroup>();
    Story1();
    invoke("GetJoystick", kJoystickAfter);
}

// Brings in group 1, the same group `EndFlyOver` ends on, so both paths arrive at the same world
// panels.
void FlyOverCamera::NoNeedFlyOver() {
    show(flyOverAnimation, false);
    if (transition) transition->In<1>();
}

// Shows one step and schedules the next after its own `nextAfter`. From the start of the story the
// steps come at 0, 5, 15, 22, 32 and 42 s. An index outside the table makes `at` throw.
void FlyOverCamera::storyStep(std::size_t index) {
    // A step still scheduled when the fly-over was skipped does nothing.
    if (introSeen()) return;
    const StoryStep& step = kStorySteps.at(index);
    if (storyLabel) {
        storyLabel->text = std::string(step.text);
        // Restarted after the text is set, so the typing begins on the new line. A label without a
        // typewriter shows the whole text at once.
        if (auto* typewriter = storyLabel->object().get<platform::Typewriter>()) typewriter->restart();
    }
    // For the last step, index 5, 6 < 6 is false and the chain ends. Nothing here calls
    // `EndFlyOver`, so the panel stays until that operation is run.
    if (index + 1 < kStorySteps.size()) invoke(kStoryOperations.at(index + 1), step.nextAfter);
    if (index == 0) invoke("ShowSkip", kSkipAfter);
}

void FlyOverCamera::ShowSkip() {
    if (transition) transition->In<kFlyOverSkipGroup>();
}

// The world screen is put away and brought back as a whole: what it hides of its own (the widgets of
// a friends' mission, of online play, of the debug overlay) stays hidden when it comes back.
void FlyOverCamera::GetJoystick() {
    if (hiddenDuringFlyOver) hiddenDuringFlyOver->setActive(false);
    // The reference found by tag is kept in the field, so `EndFlyOver` can switch the same object
    // on again without another search.
    if (platform::Scene* scene = object().scene()) joystick = platform::Ref<platform::Object>(scene->findWithTag("Joystick"));
    if (joystick) joystick->setActive(false);
}

// Closes the story, whether skipped or watched to its end, and brings the world screen back.
void FlyOverCamera::EndFlyOver() {
    if (cages) cages->sendMessage("DestroyAllCageRelated");
    // From here `introSeen` is true: steps still scheduled return without effect, and the next
    // `start` takes the path without the story.
    profileOf(device()).setInt("IntroCagesShown", 1);
    if (cages) cages->sendMessage("CheckLevel", {platform::Value(std::int32_t{0})});
    show(flyOverAnimation, false);
    if (hiddenDuringFlyOver) hiddenDuringFlyOver->setActive(true);
    if (transition) {
        // The route 4 to 1 must stay in `kTransitionRoutes`, or this does not compile. Group 1
        // starts in 0.25 s after the story panel.
        transition->Trans<kFlyOverStoryGroup, 1>();
        // The table has no route out of group 6, so the skip button is moved out by a plain `Out`.
        transition->Out<kFlyOverSkipGroup>();
    }
    if (joystick) joystick->setActive(true);
}

// --- FunFacts --------------------------------------------------------------------------------------

const std::array<std::string_view, kFunFactCount>& funFacts() {
    // The views point to string literals in static storage, so the returned reference stays valid.
    // The size is fixed by `kFunFactCount`: too many lines fail to compile, too few would leave
    // empty entries at the end.
    static constexpr std::array<std::string_view, kFunFactCount> kFacts{
        "Dinosaurs lived on all the continents, including Antarctica.",
        "Some dinosaurs’ tails were over 45 feet long.",
        "All dinosaurs laid eggs. About 40 kinds of dinosaur eggs have been discovered.",
        "The word dinosaur means terrible lizard.",
        "Birds are the living relatives of dinosaurs.",
        "Tyrannosaurus rex had teeth as long as bananas.",
        "Stegosaurus had a brain about the size of a walnut.",
        "Some dinosaurs were as small as a chicken.",
        "Argentinosaurus may have weighed as much as ten elephants.",
        "Triceratops had a bony frill and three horns on its face.",
        "Pterosaurs could fly, but they were not dinosaurs.",
        "Velociraptor was about the size of a turkey and had feathers.",
        "Dinosaurs first appeared about 230 million years ago.",
        "Many dinosaurs swallowed stones to help grind up their food.",
        "Spinosaurus had a tall sail on its back and liked to eat fish.",
        "The first dinosaur to be named was Megalosaurus, in 1824.",
        "Some long-necked dinosaurs could lift their heads higher than a house.",
        "Ankylosaurus had a heavy club at the end of its tail.",
        "Parasaurolophus may have made honking sounds through its hollow head crest.",
        "Plant-eating dinosaurs were much more common than meat-eaters.",
        "Some dinosaurs lived in herds, like elephants do today.",
        "Dinosaur footprints have been found on every continent.",
        "Baby sauropods hatched from eggs about the size of a football.",
        "Dinosaurs lived on Earth for about 165 million years.",
        "Maiasaura means good mother lizard, because it looked after its babies.",
        "Some dinosaurs had feathers but could not fly.",
        "Brachiosaurus had front legs longer than its back legs.",
        "The smallest dinosaur eggs were no bigger than a grape.",
        "Dinosaur bones turn to stone over millions of years and become fossils.",
        "Scientists who study dinosaurs are called palaeontologists.",
        "Iguanodon had a spiky thumb that it may have used to defend itself.",
        "Most dinosaurs walked on their toes, not on flat feet.",
        "Some dinosaurs grew new teeth all their lives.",
        "Pachycephalosaurus had a very thick, dome-shaped skull.",
        "Allosaurus was one of the biggest hunters of its time.",
        "Diplodocus could have been longer than three buses in a row.",
        "Some dinosaurs could run as fast as a racehorse.",
        "Dinosaur poo turned to stone is called a coprolite.",
        "Oviraptor was once thought to steal eggs, but it was really guarding its own.",
        "The name Tyrannosaurus rex means tyrant lizard king.",
        "Troodon had large eyes and may have hunted at night.",
        "Dinosaurs lived on all the continents, including Antarctica.",
    };
    return kFacts;
}

void FunFacts::start() {
    const auto& facts = funFacts();
    // Passing `size()`, 42, relies on the upper bound being exclusive: the last valid index is 41,
    // and 42 would make `at` throw.
    const auto pick = device().random().range(0, static_cast<std::int32_t>(facts.size()));
    if (auto* label = object().get<platform::Label>()) label->text = std::string(facts.at(static_cast<std::size_t>(pick)));
}

// --- DotDotDot -------------------------------------------------------------------------------------

void DotDotDot::describe(platform::Operations<DotDotDot>& ops) {
    ops.bind("Repeat", &DotDotDot::Repeat);
    ops.bind("Repeat1", &DotDotDot::Repeat1);
}

// Schedules one retyping and does not loop, so another round needs another call.
void DotDotDot::Repeat() { invoke("Repeat1", kRepeatDelay); }

void DotDotDot::Repeat1() {
    auto* typewriter = object().get<platform::Typewriter>();
    // The typewriter is added when first needed and found again on later calls. Its speed is set
    // before the restart, so a speed changed elsewhere does not carry over.
    if (!typewriter) typewriter = &object().add<platform::Typewriter>();
    typewriter->charsPerSecond = kCharsPerSecond;
    typewriter->restart();
}

}  // namespace fw::game
