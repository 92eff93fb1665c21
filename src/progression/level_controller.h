#pragma once
// The world's unlocks: story progress opens new animals and new lands. At each world start and after
// each completed story mission it walks the unlock schedule, congratulates the player exactly at a
// threshold and shows a small "+ 20" coin pop-up after the other story missions. It also answers the
// sign of a locked land by offering to open it early for crystals.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "gamekit/dialog_box.h"
#include "missions/progression_link.h"
#include "platform/engine/component.h"
#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"
#include "platform/engine/ui.h"
#include "world/breeds.h"

namespace fw::game {

// The three closed lands. Each has its barrier and the plain-half key that an early crystal unlock
// writes; the keys carry the names of an older map, so they do not match the lands they open.
enum class ClosedLand { Arctic, Rocky, Volcano };

struct ClosedLandInfo {
    ClosedLand land;
    std::string_view signName;   // what the world manager writes on the land's sign
    std::string_view offer;      // the crystal-unlock row's identifier
    std::int32_t crystals;       // the early-unlock price
    std::string_view storedKey;  // written by the crystal unlock
};
const ClosedLandInfo& closedLandInfo(ClosedLand land);
// The land whose sign shows this name, or null.
const ClosedLandInfo* closedLandBySign(std::string_view signName);

// One step of the unlock schedule: a breed or a land, from a mission number on.
struct UnlockStep {
    BreedId breed = 0;  // 0 for a land
    ClosedLand land = ClosedLand::Arctic;
    std::int32_t from = 0;  // the step applies while "CurrentQuest" is at least this
    std::string_view congratulation;
};
// The schedule in the order it is applied; the last step is the volcano's, reached by finishing the
// story. A breed's step starts where the breed table says missions unlock it.
std::span<const UnlockStep> unlockSchedule();
// From this mission number on, every step is applied at once (a profile carried over from a
// longer story).
inline constexpr std::int32_t kUnlockEverything = 150;
// Coins shown by the pop-up after a story mission without a new unlock.
inline constexpr std::int32_t kStoryMissionCoins = 20;

class LevelController : public platform::Behaviour<LevelController>, public MissionUnlocks {
public:
    FW_COMPONENT(LevelController)
    static void describe(platform::Operations<LevelController>& ops);

    // --- scene references -------------------------------------------------------------------------
    platform::Ref<platform::Object> arcticBarrier;
    platform::Ref<platform::Object> volcanoBarrier;
    platform::Ref<platform::Object> rockyBarrier;
    platform::Ref<DialogBox> dialogBox;
    platform::Ref<platform::AudioSource> clickSound;
    // The nearest locked land's sign; its child 0 holds a label with the land's name.
    platform::Ref<platform::Object> areaSign;
    platform::Ref<platform::PanelAnimation> popupPanel;
    platform::Ref<platform::PanelAnimation> popupPanel2;
    platform::Ref<platform::Label> amountLabel;
    // Carries the CageController, rebuilt after every check.
    platform::Ref<platform::Object> cages;
    platform::Ref<platform::AudioSource> coinSound;
    platform::Ref<platform::AudioSource> successSound;
    platform::Ref<platform::AudioSource> music;

    // --- state ------------------------------------------------------------------------------------
    // Checks since the world started or since the last congratulation: the first check of a world
    // shows no pop-up.
    std::int32_t checkCount = 0;

    // Lands opened with crystals lose their barriers; running, kicking and rearing are allowed.
    void awake() override;

    void UnlockIfNeeded(bool showDialogs);
    void ShowSuccessDialog(std::int32_t unused, const std::string& text);
    void ShowHorseshoesWon(std::int32_t amount);
    void unlockIfNeeded(bool afterMission) override { UnlockIfNeeded(afterMission); }
    void showCoinsWon(std::int32_t amount) override { ShowHorseshoesWon(amount); }
    void ShowHorseshoesWon2();
    void MoveOut();
    void MoveOut2();
    void CheckLevelDelay();
    void HighVolumeAgain();
    // Wait a moment, then slide a pop-up panel in or out.
    platform::Sequence AnimateIn(platform::Ref<platform::PanelAnimation> panel);
    platform::Sequence AnimateIn2(platform::Ref<platform::PanelAnimation> panel);
    platform::Sequence AnimateOut(platform::Ref<platform::PanelAnimation> panel);
    platform::Sequence AnimateOut2(platform::Ref<platform::PanelAnimation> panel);
    void LockedAreaClicked();
    void RemoveAllUnlocked();

private:
    // The forms scheduled and called by name play on the pop-up's own two panels.
    platform::Sequence animateInFirst() { return AnimateIn(popupPanel); }
    platform::Sequence animateInSecond() { return AnimateIn2(popupPanel2); }
    platform::Sequence animateOutFirst() { return AnimateOut(popupPanel); }
    platform::Sequence animateOutSecond() { return AnimateOut2(popupPanel2); }

    void apply(const UnlockStep& step);
    void lower(ClosedLand land);
    void showDialog(DialogKind kind, std::int32_t icon, std::string_view title, std::string_view subtitle,
                    const std::string& body);
};

}  // namespace fw::game
