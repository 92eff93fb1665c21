#pragma once
// The rating prompt: now and then asks the player to rate the game on its store page, until they
// have rated or declined for good.

#include <cstdint>
#include <string_view>

#include "gamekit/dialog_box.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace fw::game {

// The device setting that holds the game's store page address.
inline constexpr std::string_view kStorePageSetting = "storePageUrl";

class RatingController : public platform::Behaviour<RatingController> {
public:
    FW_COMPONENT(RatingController)
    static void describe(platform::Operations<RatingController>& ops);

    // Every fifteenth run asks again.
    static constexpr std::int32_t kRunsBetweenPrompts = 15;

    platform::Ref<DialogBox> dialogBox;

    // Counts this run, and asks on every fifteenth unless the player has answered for good.
    void start() override;

    // A button: asks now, unless a dialog is already open.
    void ShowRatingDialog();
    // The dialog's buttons.
    void RateNow();
    void RateNever();

private:
    void showDialog();
    bool answeringAnotherDialog() const;
};

}  // namespace fw::game
