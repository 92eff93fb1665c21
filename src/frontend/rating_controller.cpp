/*
 * Counts runs in the profile and shows the rating dialog on runs 15, 30 and so on. start() does
 * the counting; RateNow() and RateNever() set the NeverRate flag, which ends these automatic
 * prompts. Because the answer buttons are shared with other dialogs, both first ask the dialog box
 * which kind it showed last.
 */
#include "frontend/rating_controller.h"

#include <string>

#include "platform/engine/device.h"
#include "profile/profile.h"

namespace fw::game {

namespace {

constexpr std::string_view kRunCountKey = "RunCount";
constexpr std::string_view kNeverRateKey = "NeverRate";

// Counted from 1: in a box made by buildDialogBox() this is the icon with the "star" sprite.
constexpr std::int32_t kRatingIcon = 2;
constexpr std::string_view kRatingTitle = "Rate Us";
constexpr std::string_view kRatingSubtitle = "We need your help!";
constexpr std::string_view kRatingText =
    "Please rate us on the app store. If you would like to see Fernwild Online grow with more frequent "
    "updates, more animals and more players, your rating can really help us!";

Profile profileOf(platform::Device& device) { return Profile(device.plainPrefs(), device.encryptedPrefs()); }

}  // namespace

void RatingController::describe(platform::Operations<RatingController>& ops) {
    ops.field("dialogBox", &RatingController::dialogBox);
    ops.bind("ShowRatingDialog", &RatingController::ShowRatingDialog);
    ops.bind("RateNow", &RatingController::RateNow);
    ops.bind("RateNever", &RatingController::RateNever);
}

void RatingController::start() {
    Profile profile = profileOf(device());
    if (!profile.has(kRunCountKey)) profile.setInt(kRunCountKey, 0);
    const std::int32_t runs = profile.getInt(kRunCountKey) + 1;
    profile.setInt(kRunCountKey, runs);
    // Run 14 fails the remainder test (14 % 15 = 14) and run 15 passes. The lower bound of 2 would
    // matter if the interval were set to 1: it keeps the first run free of the prompt.
    if (profile.getInt(kNeverRateKey) != 1 && runs >= 2 && runs % kRunsBetweenPrompts == 0) showDialog();
}

// Looks at neither the run count nor NeverRate, so it can ask again after an answer.
void RatingController::ShowRatingDialog() {
    if (dialogBox && dialogBox->isOpen()) return;
    showDialog();
}

// The rating buttons are dialog buttons that other kinds of dialog show too: pressed on another
// dialog, they are that dialog's answer, not the player's rating. The last kind shown tells which
// dialog a button answered (the button may have closed it already); the loading dialog has none.
bool RatingController::answeringAnotherDialog() const {
    if (!dialogBox) return false;
    const std::int32_t kind = dialogBox->shownKind();
    // Progress is 0, which is also the value before any dialog has been shown, so an answer is
    // accepted then. After a SocialRequest, which shows buttons 3 and 4 as Rating does, it is
    // ignored.
    return kind != static_cast<std::int32_t>(DialogKind::Progress) && kind != static_cast<std::int32_t>(DialogKind::Rating);
}

void RatingController::RateNow() {
    if (answeringAnotherDialog()) return;
    const std::string& address = device().setting(kStorePageSetting);
    if (address.empty()) device().log().error("No store page address is set.");
    else if (!device().browser().open(address)) device().log().error("Could not open the store page " + address);
    profileOf(device()).setInt(kNeverRateKey, 1);
}

void RatingController::RateNever() {
    if (answeringAnotherDialog()) return;
    profileOf(device()).setInt(kNeverRateKey, 1);
}

void RatingController::showDialog() {
    if (!dialogBox) {
        device().log().error("The rating prompt has no dialog box.");
        return;
    }
    dialogBox->show(DialogKind::Rating, kRatingIcon, std::string(kRatingTitle), std::string(kRatingSubtitle),
                    std::string(kRatingText));
}

}  // namespace fw::game
