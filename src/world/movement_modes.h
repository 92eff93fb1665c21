#pragma once
// The avatar's movement modes: on the local avatar it owns the current mode, turns the action buttons
// and the keys into mode changes and timed actions (run or fly, eat, kick, rear, roar, land, die) and
// keeps the hunting toggle; on the copies of other players the mode arrives through the state stream
// and this component only serves their animation and sound.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/media.h"
#include "platform/engine/ref.h"
#include "platform/engine/signal.h"
#include "platform/engine/ui.h"
#include "world/avatar_combat.h"
#include "world/button_action.h"

namespace fw::game {

class GameController;
class GameManager;

// The mode numbers travel in the state stream: peers rely on every value.
enum class MoveMode : std::int32_t {
    Slow = 1,
    Trot = 2,
    Fast = 3,  // running, or flying for a flying breed
    Jump = 4,
    Eating = 5,
    Kicking = 6,
    Rearing = 7,
    Landing = 10,
    Dying = 14,
    Dead = 15,  // the model is hidden
    Roaring = 16,
};

constexpr std::int32_t modeNumber(MoveMode m) { return static_cast<std::int32_t>(m); }

// The mode label's text for a mode ("Run", "Fly", "Trot", "Walk"), or "" when the mode leaves it.
std::string moveModeLabelText(std::int32_t mode, bool flyingBreed);

// Whether the state counts as standing still: squared speed below 0.2.
inline constexpr float kStillSpeedSquared = 0.2f;
// Clip speed factors apply while the squared speed is above this.
inline constexpr float kMovingSpeedSquared = 0.1f;
// Hunting stays on at least this long.
inline constexpr float kHuntMinimumSeconds = 45.0f;
inline constexpr float kEatSeconds = 5.0f;
inline constexpr float kLandingSeconds = 1.35f;
// Timed actions end this much before their clip does.
inline constexpr float kActionClipMargin = 0.1f;

class MovementModes : public platform::Behaviour<MovementModes> {
public:
    FW_COMPONENT(MovementModes)
    static void describe(platform::Operations<MovementModes>& ops);

    // State (published for the animation, sound, combat and missions, and read by the runner).
    std::int32_t mode = modeNumber(MoveMode::Slow);
    std::int32_t previousMode = modeNumber(MoveMode::Slow);
    std::int32_t selectedMode = modeNumber(MoveMode::Slow);
    bool isStill = true;
    bool foodHere = false;
    bool noLand = false;
    std::int32_t huntMode = 0;
    float huntStart = 0;
    platform::Vec3 lastPosition;
    platform::Vec3 velocity;
    float speedSquared = 0;

    // References found at start.
    platform::Ref<platform::AudioSource> errorSound;
    platform::Ref<platform::Object> worldScreen;
    platform::Ref<platform::Object> worldManager;
    platform::Ref<platform::Object> missionController;
    platform::Ref<platform::Object> healthSlider;
    platform::Ref<platform::Label> moveModeLabel;
    platform::Ref<platform::Label> huntLabel;
    platform::Ref<platform::Object> sendButton;
    platform::Ref<platform::Object> jumpButton;
    platform::Ref<platform::Object> eatButton;
    platform::Ref<platform::Object> kickButton;
    platform::Ref<platform::Object> rearButton;
    platform::Ref<platform::Object> sleepButton;
    platform::Ref<platform::Object> speedUpButton;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;

    // Operations (the local avatar's only; on another player's copy they do nothing).
    void SpeedUpSelected();
    void JumpSelected();
    void EatSelected();
    void KickSelected();
    void RearSelected();
    void SleepSelected();
    void Die();
    void EnableActionButtons();
    void DisableActionButtons();
    void UpdateMoveModeLabel();
    void UpdateLevelProperty();

    // Whether this copy is the one this device drives.
    bool isLocal() const;
    // The world screen and the world manager of the scene, when it has them.
    GameController* worldScreenOf() const;
    GameManager* worldManagerOf() const;
    bool flyingBreed() const;

private:
    platform::Sequence MeasureVelocity();
    platform::Sequence EatTimer();
    platform::Sequence AttackTimer(float seconds);
    platform::Sequence RoarTimer(float seconds);
    platform::Sequence LandingTimer();

    void findReferences();
    void subscribeButtons();
    void attack(bool kick);
    void refuse(const std::string& description);
    void playErrorSound();
    void showButton(const platform::Ref<platform::Object>& button, bool shown);
    void applyClipSpeedFactors();
    // The length of one of the model's action clips ("kick", "roar"), 0 when there is none.
    float actionClipLength(bool roar) const;
    AvatarHealth* health() const;

    std::int64_t createdAtMicros_ = 0;
    std::int64_t huntStartMicros_ = 0;
    platform::ConnectionList buttonConnections_;
};

}  // namespace fw::game
