// Onboarding: the age band, the generated and typed names with their checks, the greeting and the
// hand-over to quick play; the first-arrival fly-over; the first-pass hints, fun facts and dots.

#include "intro/onboarding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gamekit/dialog_box.h"
#include "gamekit/game_state.h"
#include "support/device_frames.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "progression/cage_controller.h"
#include "scenes/intro/intro_test_support.h"
#include "scenes/world_scene.h"
#include "social/device_word_lists.h"
#include "social/random_words.h"

namespace fw::scenes {
namespace {

using platform::Device;
using platform::Label;
using platform::Object;
using namespace testing;

game::WordList words(std::string_view json) { return game::WordList::parse(json, "test").value(); }

// The cases are chosen so that each result shows the order of the checks. "GRRosaurus" contains an
// entry of both lists and comes out Banned, so the ban list is asked first. It also shows that
// case is ignored and that an entry counts anywhere in the name. "ab" with two characters is too
// short and "abc" with three is accepted.
TEST(TypedName, BanListFirstThenFilterThenLength) {
    // The comma is an ordinary entry of the filter, which is how "Rex,Jr" comes to be refused.
    const game::WordLists lists{game::ProfanityCheck(words(R"({"entries": ["grr", "meh", ","]})")),
                                game::ProfanityCheckBan(words(R"({"entries": ["grr"]})"))};
    struct Case {
        const char* name;
        game::NameCheck result;
    };
    const std::vector<Case> cases{
        {"GRRosaurus", game::NameCheck::Banned},  // in both lists: banned
        {"Meh-Rex", game::NameCheck::Refused},
        {"Rex,Jr", game::NameCheck::Refused},
        {"ab", game::NameCheck::TooShort},
        {"", game::NameCheck::TooShort},
        {"abc", game::NameCheck::Accepted},
        {"Razor-Fang", game::NameCheck::Accepted},
    };
    for (const auto& c : cases) EXPECT_EQ(game::checkTypedName(&lists, c.name), c.result) << c.name;
    // Without word lists nothing can be checked, so even a name the lists would accept is refused.
    EXPECT_EQ(game::checkTypedName(nullptr, "Razor-Fang"), game::NameCheck::Refused);
}

// A first-time player in "StoryIntro".
struct Onboarding : ::testing::Test {
    // Built for each test with no scene loaded, so a test can prepare the profile before it calls
    // enter().
    std::unique_ptr<Device> d = introDevice();

    // Loads the scene and gives it 0.1 s to start. A second call enters the scene again on the
    // same profile, which shows what was really stored.
    void enter() {
        d->loadScene("StoryIntro");
        runFor(*d, 0.1);
    }
    // Looked up in the active scene on each call, so the helpers keep working after enter() has
    // loaded the scene again.
    game::StoryIntro& intro() { return *d->activeScene()->findComponent<game::StoryIntro>(); }
    game::DialogBox& dialog() { return *d->activeScene()->findComponent<game::DialogBox>(); }
    Object& object(std::string_view name) { return *d->activeScene()->findIncludingInactive(name); }
    std::string text(std::string_view name) { return object(name).get<Label>()->text; }
    // The ASSERT leaves only this helper when it fails; the calling test is marked as failed but
    // runs on.
    void click(std::string_view name) { ASSERT_TRUE(object(name).get<platform::Button>()->click()) << name; }
    game::Profile profile() { return game::profileOf(*d); }
    void typeAndSubmit(const std::string& name) {
        // A refused name leaves the custom page open, so the button that leads there is pressed
        // only when the page is not showing.
        if (!object("customPage").activeInHierarchy()) click("customButton");
        // Replaces the whole text, including the suggestion the field starts with.
        object("nameInput").get<platform::TextInput>()->setText(name);
        click("submitNameButton");
    }
};

TEST_F(Onboarding, FreshPlayerGetsAGeneratedNameAndTheNameDialog) {
    enter();
    EXPECT_EQ(dialog().shownKind(), 2);
    EXPECT_EQ(dialog().shownIcon(), 1);
    EXPECT_EQ(dialog().shownTitle(), "Choose a name.");
    EXPECT_EQ(dialog().shownSubtitle(), "You can't change this later.");
    EXPECT_EQ(dialog().shownBody(), "");
    // No age button has been pressed yet: the band starts as over 13.
    EXPECT_EQ(profile().getInt("Over13"), 1);
    EXPECT_EQ(profile().getInt("FirstPass"), 1);
    // The name is drawn at random, so the label is compared with what the profile holds and not
    // with a fixed text.
    const std::string name = profile().getText("PlayerName");
    EXPECT_EQ(text("generatedNameLabel"), name);
    EXPECT_TRUE(object("generatedPage").activeInHierarchy());
    EXPECT_FALSE(object("customPage").activeInHierarchy());
    EXPECT_TRUE(object("customButton").activeInHierarchy());
}

TEST_F(Onboarding, EachPressDrawsAndStoresANameOfTwoWordsNeverTheLast) {
    enter();
    const auto list = game::randomNames();
    // The last entry of the list is left out on purpose: it is the word that must not be drawn,
    // and the check on the name's ending below looks for it as well.
    const std::set<std::string_view> drawable(list.begin(), list.end() - 1);
    // Many presses, because a wrongly drawable last word would turn up in only a few of the names.
    for (int i = 0; i < 200; ++i) {
        click("randomNameButton");
        const std::string name = profile().getText("PlayerName");
        ASSERT_EQ(text("generatedNameLabel"), name);
        // Words may hold a hyphen themselves: some split of the name must give two drawable words.
        bool split = false;
        // Tries each hyphen in turn as the joint. A name like "A-B-C" is read as "A" with "B-C"
        // and then as "A-B" with "C"; one reading with two known words is enough.
        for (std::size_t at = name.find('-'); at != std::string::npos; at = name.find('-', at + 1))
            split = split || (drawable.contains(std::string_view(name).substr(0, at)) &&
                              drawable.contains(std::string_view(name).substr(at + 1)));
        ASSERT_TRUE(split) << name;
        // Compares as many closing characters as the last word has, so that word is caught in the
        // second place even where the name could be split in several ways.
        ASSERT_NE(name.substr(name.size() - list.back().size()), list.back()) << name;
    }
}

TEST_F(Onboarding, ReenteringShowsTheStoredNameAndDrawsNone) {
    // Stored before the scene is entered, which makes this a returning player.
    profile().setText("PlayerName", "Old-Name");
    enter();
    EXPECT_EQ(text("generatedNameLabel"), "Old-Name");
    EXPECT_EQ(profile().getText("PlayerName"), "Old-Name");
    // The mark is set when a fresh player gets a first name; a stored name must not start a first
    // pass again.
    EXPECT_FALSE(profile().has("FirstPass"));
}

TEST_F(Onboarding, TheAgeButtonsSetTheBandAndAskForTheNameAgain) {
    enter();
    // The dialog is open since entering. Closing it first means that an open one further down was
    // brought up by the age button.
    dialog().DialogHide();
    click("under13Button");
    EXPECT_EQ(profile().getInt("Over13"), 0);
    // The dialog comes back with a short delay, not within the click.
    runFor(*d, 0.3);
    EXPECT_EQ(dialog().shownTitle(), "Choose a name.");
    EXPECT_TRUE(dialog().isOpen());
    click("over13Button");
    EXPECT_EQ(profile().getInt("Over13"), 1);
}

TEST_F(Onboarding, TypedNameStartsWithTheSuggestionOnItsOwnPage) {
    enter();
    click("customButton");
    EXPECT_EQ(object("nameInput").get<platform::TextInput>()->text(), "DinoPlayer1");
    EXPECT_TRUE(object("customPage").activeInHierarchy());
    EXPECT_FALSE(object("generatedPage").activeInHierarchy());
    // The way back to the generated page needs no submitted name.
    click("generatedNameButton");
    EXPECT_TRUE(object("generatedPage").activeInHierarchy());
}

TEST_F(Onboarding, RefusedAndShortNamesChangeOnlyTheMessage) {
    enter();
    // The name drawn on entering must survive each refused attempt.
    const std::string drawn = profile().getText("PlayerName");
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ab", "Name too short"},
        {"Dino,Rex", "Some words and special characters not allowed"},
        {"Rex  Two", "Some words and special characters not allowed"},
    };
    // All cases run in one visit: the page stays open after a refusal, so the next name is typed
    // straight into it.
    for (const auto& [typed, message] : cases) {
        typeAndSubmit(typed);
        EXPECT_EQ(text("messageLabel"), message) << typed;
        EXPECT_EQ(profile().getText("PlayerName"), drawn) << typed;
        EXPECT_TRUE(object("customPage").activeInHierarchy()) << typed;
        // This flag marks an accepted name; a refusal must leave it unset.
        EXPECT_FALSE(intro().nameAccepted);
    }
    EXPECT_TRUE(d->log().contains("checking name"));
    // That key belongs to the ban. A name that is merely refused or too short must not cost the
    // player the right to type another.
    EXPECT_FALSE(profile().has("FixedSelect"));
}

TEST_F(Onboarding, ABannedNameWithdrawsTypedNamesForGood) {
    enter();
    const game::WordLists* lists = game::wordListsOf(*d);
    ASSERT_NE(lists, nullptr);
    // Taken from the device's own ban list, so the test does not depend on which words are in it.
    // The "Dino" in front puts the word in the middle of a name.
    const std::string banned = "Dino" + lists->ban.list().entries().front();
    const std::string drawn = profile().getText("PlayerName");
    typeAndSubmit(banned);
    EXPECT_EQ(profile().getInt("FixedSelect"), 1);
    // The drawn name stays in force, so the player still has a valid name after the ban.
    EXPECT_EQ(profile().getText("PlayerName"), drawn);
    EXPECT_FALSE(object("customPage").activeInHierarchy());
    EXPECT_TRUE(object("generatedPage").activeInHierarchy());
    EXPECT_FALSE(object("customButton").activeInHierarchy());
    // Entering again shows that the withdrawal rests on the stored FixedSelect and not on the
    // state of the old scene.
    enter();
    EXPECT_FALSE(object("customButton").activeInHierarchy());
}

TEST_F(Onboarding, AnAcceptedTypedNameIsStoredAndGreeted) {
    enter();
    // Three letters, the shortest length that is accepted.
    typeAndSubmit("Rex");
    EXPECT_EQ(profile().getText("PlayerName"), "Rex");
    EXPECT_TRUE(intro().nameAccepted);
    // The greeting follows a moment after the name is accepted, while the name is stored and
    // nameAccepted set within the click.
    runFor(*d, 0.2);
    EXPECT_EQ(dialog().shownKind(), 16);
    EXPECT_EQ(dialog().shownIcon(), 1);
    EXPECT_EQ(dialog().shownTitle(), "Hi Rex!");
    EXPECT_EQ(dialog().shownSubtitle(), "Become the strongest Dinosaur!");
    EXPECT_EQ(dialog().shownBody(), "");
}

TEST_F(Onboarding, AcceptingTheGeneratedNameGreetsAndLetsGoShowsLoading) {
    enter();
    const std::string name = profile().getText("PlayerName");
    click("acceptNameButton");
    runFor(*d, 0.2);
    EXPECT_EQ(dialog().shownTitle(), "Hi " + name + "!");
    // Moves the clock well away from zero, so that a watchStart equal to the present time cannot
    // be a mere starting value.
    runFor(*d, 1.0);
    d->advance(platform::kFixedStepMicros);
    // Read directly before GetExcited with no step between, because the watchdog must take this
    // very moment as its start.
    const float now = d->time();
    intro().GetExcited();
    EXPECT_EQ(dialog().shownKind(), 0);
    EXPECT_EQ(dialog().shownTitle(), "Loading...");
    EXPECT_EQ(dialog().shownSubtitle(), "Checking Connection...");
    auto& controller = *d->activeScene()->findComponent<game::StoryController>();
    // From here on the watchdog limits how long connecting may take; the quick play tests follow
    // it to its end.
    EXPECT_TRUE(controller.watchdogOn);
    EXPECT_FLOAT_EQ(controller.watchStart, now);
    EXPECT_TRUE(object("connectingIndicator").activeSelf());
}

// --- fly-over ----------------------------------------------------------------------------------------

struct FlyOver : ::testing::Test {
    std::unique_ptr<Device> d;
    // Called by build() when the device exists but the scene does not, which is the moment to
    // prepare the profile. It does nothing unless a test replaces it before build().
    std::function<void(Device&)> before = [](Device&) {};

    void build() {
        d = std::make_unique<Device>();
        before(*d);
        d->catalog().add("Main1", [](platform::Scene& scene) {
            Object& ui = scene.create("Transitions");
            auto& transition = ui.add<game::GUITransition>();
            // One panel for each group the fly-over switches between: the normal screen, the story
            // and the skip button.
            for (auto [name, group] :
                 {std::pair{"hud", 1}, {"story", game::kFlyOverStoryGroup}, {"skip", game::kFlyOverSkipGroup}}) {
                auto& panel = scene.create(name, &ui).add<platform::PanelAnimation>();
                // All panels start out, so a panel found in later was brought in by the fly-over.
                panel.setOut();
                transition.group(group).emplace_back(&panel);
            }
            // The cages the fly-over shows and rebuilds: thirteen places without animals.
            Object& cages = scene.create("cages");
            auto& controller = cages.add<game::CageController>();
            // Cage names count from 1 and the controller's list from 0: "cage1" is entry 0 and
            // "cage13" entry 12.
            for (int slot = 1; slot <= 13; ++slot) {
                Object& cage = scene.create("cage" + std::to_string(slot));
                // Starts hidden, so a cage that is active later was shown by the controller.
                cage.setActive(false);
                controller.cages.emplace_back(&cage);
            }
            scene.create("rig");
            scene.create("worldScreen");
            Object& stick = scene.create("stick");
            // The stick is given the tag "Joystick"; unlike the other parts, it is not handed to
            // the fly-over below.
            stick.setTag("Joystick");
            Object& label = scene.create("storyLabel");
            label.add<Label>();
            label.add<platform::Typewriter>();
            // Comes last because its references point to objects created above.
            auto& fly = scene.create("FlyOver").add<game::FlyOverCamera>();
            fly.transition = platform::Ref<game::GUITransition>(&transition);
            fly.flyOverAnimation = scene.find("rig")->ref();
            fly.cages = scene.find("cages")->ref();
            fly.storyLabel = platform::Ref<Label>(label.get<Label>());
            fly.hiddenDuringFlyOver = scene.find("worldScreen")->ref();
        });
        d->loadScene("Main1");
    }
    Object& object(std::string_view name) { return *d->activeScene()->findIncludingInactive(name); }
    std::string story() { return object("storyLabel").get<Label>()->text; }
    bool in(std::string_view panel) { return object(panel).get<platform::PanelAnimation>()->isIn(); }
};

TEST_F(FlyOver, TellsTheStoryStepByStep) {
    build();
    // Pairs of seconds since the start and the index of the step on show. The first two changes
    // are pinned from both sides: step 0 at 4.9 s and step 1 at 5.1 s, then step 1 at 14.9 s and
    // step 2 at 15.1 s. The later ones are checked just after they happen, and the last step is
    // still there at 80 s.
    const std::vector<std::pair<double, std::size_t>> timeline{
        {0.1, 0}, {4.9, 0}, {5.1, 1}, {14.9, 1}, {15.1, 2}, {22.1, 3}, {32.1, 4}, {42.1, 5}, {80, 5}};
    double at = 0;
    for (const auto& [time, step] : timeline) {
        // The table holds absolute times and runFor takes a duration: from 0.1 to 4.9 it runs 4.8
        // s.
        runFor(*d, time - at);
        at = time;
        EXPECT_EQ(story(), game::kStorySteps[step].text) << "at " << time;
    }
    // The fly-over does not end by itself. Long after the last step its panels are still in, and
    // the normal screen and the stick are still away.
    EXPECT_TRUE(in("story"));
    EXPECT_TRUE(in("skip"));
    EXPECT_FALSE(in("hud"));
    EXPECT_FALSE(object("worldScreen").activeSelf());
    EXPECT_FALSE(object("stick").activeSelf());
}

TEST_F(FlyOver, SkippingStopsTheStoryAndRebuildsTheCages) {
    build();
    runFor(*d, 4.0);
    // The skip button is held back at first: out at 4 s, in at 6 s.
    EXPECT_FALSE(in("skip"));
    runFor(*d, 2.0);
    EXPECT_TRUE(in("skip"));
    // Before the introduction has been seen every cage stands shown.
    object("cages").get<game::CageController>()->CheckLevel(0);
    for (int slot = 1; slot <= 13; ++slot) EXPECT_TRUE(object("cage" + std::to_string(slot)).activeSelf()) << slot;
    // Called at 6 s, while step 1 is on show, which began at 5 s.
    d->activeScene()->findComponent<game::FlyOverCamera>()->EndFlyOver();
    // This mark is what keeps the fly-over from playing on the next arrival.
    EXPECT_TRUE(game::profileOf(*d).has("IntroCagesShown"));
    // Rebuilt for mission 1: group A's three cages; the other story cages are gone.
    for (int slot = 1; slot <= 8; ++slot) EXPECT_EQ(object("cage" + std::to_string(slot)).activeSelf(), slot <= 3) << slot;
    // Runs past the times of all later steps, the last of which is due at about 42 s. The text
    // still being that of step 1 shows that the story has stopped.
    runFor(*d, 60);
    EXPECT_EQ(story(), game::kStorySteps[1].text);
    EXPECT_TRUE(in("hud"));
    EXPECT_FALSE(in("story"));
    EXPECT_FALSE(in("skip"));
    EXPECT_FALSE(object("rig").activeSelf());
    EXPECT_TRUE(object("worldScreen").activeSelf());
    EXPECT_TRUE(object("stick").activeSelf());
}

TEST_F(FlyOver, SeenBeforeShowsTheNormalScreenAtOnce) {
    // Must be assigned before build(), because the mark has to be there when the scene starts.
    before = [](Device& dev) { game::profileOf(dev).setInt("IntroCagesShown", 1); };
    build();
    // The second step would be due at 5 s, so an empty label at 6 s means the story has not
    // started at all.
    runFor(*d, 6);
    EXPECT_EQ(story(), "");
    EXPECT_TRUE(in("hud"));
    EXPECT_FALSE(in("story"));
    EXPECT_FALSE(in("skip"));
    EXPECT_FALSE(object("rig").activeSelf());
    EXPECT_TRUE(object("stick").activeSelf());
}

// --- small helpers -----------------------------------------------------------------------------------

TEST(FirstPassHints, HiddenAfterTheFirstPassAndOnceTheChooserWasVisited) {
    struct Case {
        std::int32_t firstPass, visited;
        bool hintShown, chooserShown;
    };
    // All four combinations, to show that the two hints are independent: the first-pass hints
    // follow FirstPass alone and the chooser hint follows VisitedChangePet alone.
    for (const Case c : {Case{1, 0, true, true}, Case{0, 0, false, true}, Case{1, 1, true, false}, Case{0, 1, false, false}}) {
        platform::DeviceParts parts;
        auto dev = std::make_unique<Device>(std::move(parts));
        game::profileOf(*dev).setInt("FirstPass", c.firstPass);
        // Written only for a visited chooser, so the other cases run with the key absent, as for a
        // new player.
        if (c.visited) game::profileOf(*dev).setInt("VisitedChangePet", 1);
        dev->catalog().add("Test", [](platform::Scene& scene) {
            auto& hints = scene.create("FirstPass").add<game::FirstPass>();
            // Two hints in the list, and the second is the one checked, so handling only the first
            // would not be enough.
            hints.firstPassHints = {scene.create("hint").ref(), scene.create("hint2").ref()};
            hints.chooserHint = scene.create("chooser").ref();
        });
        dev->loadScene("Test");
        platform::testing::frames(*dev, 1);
        const auto& scene = *dev->activeScene();
        EXPECT_EQ(scene.findIncludingInactive("hint2")->activeSelf(), c.hintShown) << c.firstPass << c.visited;
        EXPECT_EQ(scene.findIncludingInactive("chooser")->activeSelf(), c.chooserShown) << c.firstPass << c.visited;
        // Has to hide the chooser hint at once, without another frame, and must do no harm where
        // it is hidden already.
        scene.findComponent<game::FirstPass>()->FirstPassChangePetVisited();
        EXPECT_FALSE(scene.findIncludingInactive("chooser")->activeSelf());
    }
}

TEST(FunFacts, FortyTwoFactsTheFirstTwiceAndOneShown) {
    const auto& facts = game::funFacts();
    EXPECT_EQ(facts.front(), "Dinosaurs lived on all the continents, including Antarctica.");
    EXPECT_EQ(facts[1], "Some dinosaurs’ tails were over 45 feet long.");
    EXPECT_EQ(facts.back(), facts.front());
    // The set drops the repeated first fact, so 42 entries leave 41 different ones.
    EXPECT_EQ(std::set<std::string_view>(facts.begin(), facts.end()).size(), 41u);
    std::set<std::string> shown;
    // The fact is drawn when the scene starts, so each draw needs a new device, and the seed
    // decides which one it is.
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        platform::DeviceParts parts;
        parts.seed = seed;
        auto dev = std::make_unique<Device>(std::move(parts));
        dev->catalog().add("Test", [](platform::Scene& scene) {
            Object& o = scene.create("fact");
            o.add<Label>();
            o.add<game::FunFacts>();
        });
        dev->loadScene("Test");
        platform::testing::frames(*dev, 1);
        const std::string text = dev->activeScene()->find("fact")->get<Label>()->text;
        // The text must be a whole fact from the list, neither empty nor cut short.
        EXPECT_NE(std::find(facts.begin(), facts.end(), text), facts.end()) << text;
        shown.insert(text);
    }
    // Sixty draws from the list are bound to repeat some facts. More than ten different ones is
    // enough to show that the choice varies with the seed.
    EXPECT_GT(shown.size(), 10u);
}

// Repeat only arms a delay. The typewriter is missing at 0.9 s and present at 1.1 s, so it is
// added to the label's object when the second is over.
TEST(DotDotDot, RetypesItsLabelASecondAfterRepeat) {
    auto dev = platform::testing::deviceWithScene([](platform::Scene& scene) {
        Object& o = scene.create("dots");
        o.add<Label>().text = "......";
        o.add<game::DotDotDot>();
    });
    auto& dots = *dev->activeScene()->findComponent<game::DotDotDot>();
    dots.Repeat();
    runFor(*dev, 0.9);
    EXPECT_EQ(dots.object().get<platform::Typewriter>(), nullptr);
    runFor(*dev, 0.2);
    auto* typewriter = dots.object().get<platform::Typewriter>();
    ASSERT_NE(typewriter, nullptr);
    EXPECT_FLOAT_EQ(typewriter->charsPerSecond, 3.0f);
    runFor(*dev, 1.0);
    // About 1.1 s have passed since the typewriter started, which at 3 characters per second makes
    // about 3 dots. The bounds of 2 and 4 leave room for the fixed steps.
    EXPECT_GE(typewriter->shown(), 2u);
    EXPECT_LE(typewriter->shown(), 4u);
    // Six dots take 2 s at this speed, so the text must still be under way.
    EXPECT_FALSE(typewriter->finished());
}

}  // namespace
}  // namespace fw::scenes

namespace fw::scenes {
namespace {

// The shipped "Main1", entered offline.
std::unique_ptr<Device> worldWithFlyOver(bool seenBefore) {
    auto d = std::make_unique<Device>();
    installGame(*d);
    game::Profile profile = game::profileOf(*d);
    profile.setInt("HorseBreed", 1);
    if (seenBefore) profile.setInt("IntroCagesShown", 1);
    d->state<game::GameState>().OfflinePlay = true;
    d->loadScene("Main1");
    return d;
}

TEST(WorldFlyOver, FirstArrivalTellsTheStoryUntilSkipped) {
    auto d = worldWithFlyOver(false);
    // Well inside the first step of the story, which lasts until 5 s.
    runFor(*d, 1.5);
    // Remains valid to the end of the test because no other scene is loaded.
    const platform::Scene& scene = *d->activeScene();
    EXPECT_EQ(scene.findIncludingInactive("storyLabel")->get<Label>()->text, "Welcome to Zevi Zureza!");
    EXPECT_TRUE(scene.findIncludingInactive("flyOverPanel")->activeInHierarchy());
    EXPECT_FALSE(scene.findIncludingInactive("HudPanel")->activeSelf());
    // The story's panel comes in alone: the player list's biography stays out.
    EXPECT_TRUE(scene.findIncludingInactive("flyOverPanel")->get<platform::PanelAnimation>()->isIn());
    EXPECT_FALSE(scene.findIncludingInactive("bioPanel")->get<platform::PanelAnimation>()->isIn());
    // The player is already in the world during the fly-over; it is the controls that are held
    // back.
    ASSERT_EQ(scene.findAllWithTag("Player").size(), 1u);
    // The stick is hidden and not removed: the same lookup finds it again once the story has been
    // skipped.
    EXPECT_EQ(scene.findWithTag("Joystick"), nullptr);
    // Brings the total to 6.1 s, when the skip button has come in.
    runFor(*d, 4.6);
    Object* skip = scene.find("skipButton");
    // Stops here if the button is not there yet, since the click below needs it.
    ASSERT_NE(skip, nullptr);
    ASSERT_TRUE(skip->get<platform::Button>()->click());
    runFor(*d, 1.0);
    EXPECT_TRUE(game::profileOf(*d).has("IntroCagesShown"));
    EXPECT_TRUE(scene.findIncludingInactive("HudPanel")->activeSelf());
    EXPECT_NE(scene.findWithTag("Joystick"), nullptr);
    EXPECT_FALSE(scene.findIncludingInactive("flyOverAnimation")->activeSelf());
    EXPECT_FALSE(scene.findIncludingInactive("skipPanel")->activeInHierarchy());
}

TEST(WorldFlyOver, SeenBeforeShowsTheWorldScreenAtOnce) {
    auto d = worldWithFlyOver(true);
    runFor(*d, 1.5);
    const platform::Scene& scene = *d->activeScene();
    // The empty label at 1.5 s, when a first arrival already shows the welcome, means that the
    // story was not started.
    EXPECT_EQ(scene.findIncludingInactive("storyLabel")->get<Label>()->text, "");
    EXPECT_FALSE(scene.findIncludingInactive("flyOverPanel")->activeInHierarchy());
    EXPECT_TRUE(scene.findIncludingInactive("HudPanel")->activeInHierarchy());
    EXPECT_FALSE(scene.findIncludingInactive("flyOverAnimation")->activeSelf());
}

}  // namespace
}  // namespace fw::scenes
