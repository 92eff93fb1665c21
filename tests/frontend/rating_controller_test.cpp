/*
 * Plays the main menu run after run and checks when the rating prompt appears and what its answers
 * do. Loading the "Connect" scene counts as one run: the controller raises "RunCount" in the plain
 * preferences, which belong to the device and so outlast the scene. An answer for good sets
 * "NeverRate", which silences the prompt on later runs but not a direct ShowRatingDialog call. A
 * recording browser notes the pages opened, so no real one is needed.
 */
#include "frontend/rating_controller.h"

#include <gtest/gtest.h>

#include "frontend_test_support.h"

namespace fw::game {
namespace {

using testing::deviceWithNamedScene;
using testing::dialogBoxOf;
using testing::runFor;

constexpr const char* kStorePage = "https://store.example/fernwild";

// The main menu with its dialog box and rating prompt; every load of the scene is one run.
struct Menu {
    std::unique_ptr<platform::Device> device;
    // Borrowed from the device, which owns the browser; it is valid only as long as the device
    // lives.
    platform::RecordingBrowser* browser = nullptr;

    explicit Menu(std::string storePage = kStorePage) {
        platform::DeviceParts parts;
        auto recording = std::make_unique<platform::RecordingBrowser>();
        // Taken before the move below, which leaves the unique pointer empty.
        browser = recording.get();
        parts.browser = std::move(recording);
        // An empty address leaves the setting out altogether, which is how the test without a
        // store page is set up.
        if (!storePage.empty()) parts.settings[std::string(kStorePageSetting)] = storePage;
        device = deviceWithNamedScene("Connect", build, std::move(parts));
        // Lets the scene start, so the constructor already counts as run 1.
        runFor(*device, 0.02);
    }
    // Static, with nothing captured, because the catalogue keeps it and runs it again on each
    // load.
    static void build(platform::Scene& s) {
        DialogLayout layout = buildDialogBox(s);
        s.create("Rating").add<RatingController>().dialogBox = platform::Ref<DialogBox>(layout.box);
    }
    // Starts the scene again: the next run.
    void nextRun() {
        device->loadScene("Connect");
        runFor(*device, 0.02);
    }
    // Looked up afresh on each call, as the next run builds a new scene and a reference kept from
    // the last one would be stale.
    RatingController& rating() const { return *device->activeScene()->findComponent<RatingController>(); }
    DialogBox& box() const { return dialogBoxOf(*device); }
    // Checks the title as well, since another dialog may be the open one.
    bool prompting() const { return box().isOpen() && box().shownTitle() == "Rate Us"; }
    std::int32_t plain(const char* key) const { return device->plainPrefs().getInt(key); }
};

TEST(RatingController, AsksOnEveryFifteenthRunOnly) {
    Menu menu;
    // Run 1 is the one the constructor made, so nextRun starts with run 2. Going on to 46 also
    // shows that the prompt of run 45 does not linger.
    for (int run = 1; run <= 46; ++run) {
        if (run > 1) menu.nextRun();
        EXPECT_EQ(menu.plain("RunCount"), run);
        EXPECT_EQ(menu.prompting(), run == 15 || run == 30 || run == 45) << "run " << run;
    }
    EXPECT_FALSE(menu.device->encryptedPrefs().hasKey("RunCount")) << "the run count lives in the plain half";
}

TEST(RatingController, ThePromptShowsTheRatingDialog) {
    Menu menu;
    menu.rating().ShowRatingDialog();
    const DialogBox& box = menu.box();
    EXPECT_EQ(box.shownKind(), 10);
    EXPECT_EQ(box.shownIcon(), 2);
    EXPECT_EQ(box.shownTitle(), "Rate Us");
    EXPECT_EQ(box.shownSubtitle(), "We need your help!");
    EXPECT_EQ(box.shownBody(),
              "Please rate us on the app store. If you would like to see Fernwild Online grow with more "
              "frequent updates, more animals and more players, your rating can really help us!");
}

TEST(RatingController, AnAnswerForGoodStopsThePromptButNotTheButton) {
    // Each answer gets its own menu, so the "NeverRate" left by one cannot hide a failure of the
    // other.
    for (const char* answer : {"RateNow", "RateNever"}) {
        Menu menu;
        for (int run = 2; run <= 15; ++run) menu.nextRun();
        ASSERT_TRUE(menu.prompting());
        ASSERT_EQ(menu.rating().call(answer), platform::CallStatus::Ok);
        EXPECT_EQ(menu.plain("NeverRate"), 1) << answer;
        EXPECT_EQ(menu.browser->opened.size(), std::string(answer) == "RateNow" ? 1u : 0u) << answer;

        // These runs pass 30, 45 and 60, three turns at which the prompt would otherwise have come
        // up.
        for (int run = 16; run <= 61; ++run) {
            menu.nextRun();
            EXPECT_FALSE(menu.prompting()) << answer << " run " << run;
        }
        menu.rating().ShowRatingDialog();
        EXPECT_TRUE(menu.prompting()) << "on request it still asks";
    }
}

TEST(RatingController, RateNowOpensTheStorePage) {
    Menu menu;
    menu.rating().RateNow();
    EXPECT_EQ(menu.browser->opened, std::vector<std::string>{kStorePage});

    Menu unset("");
    unset.rating().RateNow();
    EXPECT_TRUE(unset.browser->opened.empty());
    EXPECT_TRUE(unset.device->log().contains("No store page address"));
    // The answer is kept even though no page could be opened, so the prompt stays away.
    EXPECT_EQ(unset.plain("NeverRate"), 1);
}

TEST(RatingController, ClosingTheDialogOtherwiseBringsItBackFifteenRunsLater) {
    Menu menu;
    // Overwrites the 1 stored by the constructor, so the next two runs are 14 and 15.
    menu.device->plainPrefs().setInt("RunCount", 13);  // a profile from earlier runs
    menu.nextRun();
    EXPECT_EQ(menu.plain("RunCount"), 14);
    menu.nextRun();
    ASSERT_TRUE(menu.prompting());
    menu.box().DialogHide();
    EXPECT_EQ(menu.plain("NeverRate"), 0);
    // Fifteen more runs, from 16 to 30, reach the next multiple of fifteen.
    for (int run = 16; run <= 30; ++run) menu.nextRun();
    EXPECT_TRUE(menu.prompting());
}

TEST(RatingController, TheButtonDoesNothingWhileAnotherDialogIsOpen) {
    Menu menu;
    menu.box().DialogShow(2, 4, "Success", "Screenshot saved", "You can find it in your photo gallery!");
    menu.rating().ShowRatingDialog();
    EXPECT_EQ(menu.box().shownTitle(), "Success");
    EXPECT_EQ(menu.box().shownKind(), 2);

    // The refused request was not queued: it has to be made again after the other dialog is
    // hidden. No frames are needed in between, because hiding frees the box at once.
    menu.box().DialogHide();
    menu.rating().ShowRatingDialog();
    EXPECT_TRUE(menu.prompting());
}

}  // namespace
}  // namespace fw::game
