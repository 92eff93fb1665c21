/*
 * Answers experience and level questions by handing them to a BreedExperience kept in book_, built
 * over the device's plain and encrypted preferences, and plays a two-panel pop-up. ShowXPAdded
 * fills the label, starts the first panel and books two later steps by name; ShowXPAdded2 then
 * does the same for the second panel. The Animate sequences do the moving after a very short wait.
 * Adding experience and showing the pop-up are separate calls: neither triggers the other here.
 */
#include "progression/xp_and_level_bank.h"

#include <string>

#include "platform/engine/device.h"

namespace fw::game {

namespace {

// Each panel starts its movement a moment after it is asked to, as the panels always have.
constexpr float kPanelDelaySeconds = 0.01f;
// Counted from ShowXPAdded, as is kFirstPanelOutSeconds, whereas kSecondPanelStaysSeconds counts
// from ShowXPAdded2: 0.2 + 1.0 puts the second exit at 1.2 s, ahead of the first panel's at 1.5 s.
constexpr float kSecondPanelInSeconds = 0.2f;
constexpr float kSecondPanelStaysSeconds = 1.0f;
constexpr float kFirstPanelOutSeconds = 1.5f;

}  // namespace

void XPandLevelBank::describe(platform::Operations<XPandLevelBank>& ops) {
    ops.field("popupPanel", &XPandLevelBank::popupPanel);
    ops.field("popupPanel2", &XPandLevelBank::popupPanel2);
    ops.field("amountLabel", &XPandLevelBank::amountLabel);
    ops.bind("AddPlayerXP", &XPandLevelBank::AddPlayerXP);
    ops.bind("ShowXPAdded", &XPandLevelBank::ShowXPAdded);
    ops.bind("ShowXPAdded2", &XPandLevelBank::ShowXPAdded2);
    ops.bind("MoveOut", &XPandLevelBank::MoveOut);
    ops.bind("MoveOut2", &XPandLevelBank::MoveOut2);
}

void XPandLevelBank::awake() { book(); }

// Builds the book on first use, so a call that arrives before awake still gets one. Later calls
// return the same object, which keeps its loaded experience array between them.
BreedExperience& XPandLevelBank::book() {
    if (!book_) {
        platform::Device& d = device();
        // The callback holds the log by reference, so the device's log has to outlive book_.
        book_.emplace(Profile(d.plainPrefs(), d.encryptedPrefs(),
                              [&log = d.log()](std::string_view line) { log.warning(line); }));
    }
    return *book_;
}

std::int32_t XPandLevelBank::GetPlayerXP() { return book().GetPlayerXP(); }
void XPandLevelBank::AddPlayerXP(std::int32_t amount) { book().AddPlayerXP(amount); }
std::int32_t XPandLevelBank::CalcPlayerLevel() { return book().CalcPlayerLevel(); }
std::int32_t XPandLevelBank::CalcLowerXPBound() { return book().CalcLowerXPBound(); }
std::int32_t XPandLevelBank::CalcUpperXPBound() { return book().CalcUpperXPBound(); }
const std::vector<std::int32_t>& XPandLevelBank::xpByBreed() { return book().xpByBreed(); }

void XPandLevelBank::ShowXPAdded(std::int32_t amount) {
    if (amountLabel) amountLabel->text = "+ " + std::to_string(amount);
    startSequence(AnimateIn(popupPanel));
    // Both steps are booked under the names describe binds, so renaming one means changing it in
    // both places.
    invoke("ShowXPAdded2", kSecondPanelInSeconds);
    invoke("MoveOut", kFirstPanelOutSeconds);
}

void XPandLevelBank::ShowXPAdded2() {
    device().log().info("called hs2");
    startSequence(AnimateIn2(popupPanel2));
    invoke("MoveOut2", kSecondPanelStaysSeconds);
}

void XPandLevelBank::MoveOut() { startSequence(AnimateOut(popupPanel)); }
void XPandLevelBank::MoveOut2() { startSequence(AnimateOut2(popupPanel2)); }

platform::Sequence XPandLevelBank::AnimateIn(platform::Ref<platform::PanelAnimation> panel) {
    // The panel is tested after the wait because it may have been destroyed in the meantime.
    co_await platform::seconds(kPanelDelaySeconds);
    if (panel) panel->playIn();
}

platform::Sequence XPandLevelBank::AnimateIn2(platform::Ref<platform::PanelAnimation> panel) {
    device().log().info("called hs2b");
    co_await platform::seconds(kPanelDelaySeconds);
    if (panel) panel->playIn();
}

platform::Sequence XPandLevelBank::AnimateOut(platform::Ref<platform::PanelAnimation> panel) {
    co_await platform::seconds(kPanelDelaySeconds);
    if (panel) panel->playOut();
}

platform::Sequence XPandLevelBank::AnimateOut2(platform::Ref<platform::PanelAnimation> panel) {
    co_await platform::seconds(kPanelDelaySeconds);
    if (panel) panel->playOut();
}

}  // namespace fw::game
