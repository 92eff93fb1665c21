#pragma once
// How avatars animate. The local avatar blends its movement clips from its own measured velocity and
// twists its legs towards the way it travels (AvatarAnimation); the copies of other players know only
// the streamed mode and still flag and play one clip per mode (RemoteAnimation). Both sit on the
// avatar's model, child 3 of the avatar, beside the model's Animation.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/media.h"
#include "platform/engine/ref.h"

namespace fw::game {

class MovementModes;
class RemoteAnimation;

// One movement clip and the avatar velocity at which it looks right.
struct MoveAnimation {
    std::string clip;
    platform::Vec3 velocity;
    // Derived by prepare(): the velocity on the ground, its length and its heading in degrees.
    float speed = 0;
    float angle = 0;

    void prepare();
};

// The movement clip whose direction and speed lie closest to (moveAngle, speed): the cost of a clip
// is the angle between the headings plus the difference of speeds, and the clip already playing
// (`current`, or -1) gets a discount of a tenth so the choice does not flicker. The first of equal
// costs wins; -1 when there are no clips.
int chooseMoveAnimation(const std::vector<MoveAnimation>& clips, float moveAngle, float speed, int current);

// Models that fly: they rise while flying and have a landing clip.
bool isFlyingModel(std::string_view modelName);
// How high a flying model rises: on the local avatar, and on the copies other players see.
inline constexpr float kLocalFlightHeight = 4.0f;
inline constexpr float kRemoteFlightHeight = 2.0f;

// Hides or shows every renderer of the model's tree (the dead avatar's model is hidden).
void setModelVisible(platform::Object& model, bool visible);

class AvatarAnimation : public platform::Behaviour<AvatarAnimation> {
public:
    FW_COMPONENT(AvatarAnimation)
    static void describe(platform::Operations<AvatarAnimation>& ops);

    // Clips of the model (names in its Animation).
    std::string idleClip;
    std::string eatClip;
    std::string kickClip;
    std::string rearClip;
    std::string dieClip;
    std::string roarClip;
    std::string landClip;  // flying models only
    std::vector<MoveAnimation> moveAnimations;

    float maxIdleSpeed = 0.5f;
    float minWalkSpeed = 2.0f;
    float idleWeight = 0;
    platform::Vec3 localVelocity;
    float speed = 0;
    float moveAngle = 0;
    std::int32_t best = -1;  // index into moveAnimations, -1 for none
    float lowerBodyDelta = 0;
    platform::Vec3 lowerBodyForward;
    platform::Vec3 lowerBodyTarget;

    // The bones the body twist turns (set in the template).
    platform::Ref<platform::Object> rootBone;
    platform::Ref<platform::Object> upperBodyBone;

    // Found when the avatar starts.
    platform::Ref<platform::Object> worldScreen;
    platform::Ref<MovementModes> movement;
    platform::Ref<RemoteAnimation> remoteAnimation;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;

    // Dead: mode 15, the model hidden. Scheduled by name at the end of the die clip.
    void ChangeMoveMode();

    // The motor's reference speeds: the first movement clip looks right at the trot speed, the
    // second at the walk speed.
    void setReferenceSpeeds(float trotSpeed, float walkSpeed);
    // The length of one of the model's clips, 0 when the model has no such clip.
    float clipLength(std::string_view clip) const;

private:
    platform::Animation* animation() const;
    platform::Object* avatar() const;
    bool controlsThisCopy() const;
    void setUpClips();

    platform::Vec3 lastPosition_;
    platform::Vec3 worldVelocity_;
};

class RemoteAnimation : public platform::Behaviour<RemoteAnimation> {
public:
    FW_COMPONENT(RemoteAnimation)
    static void describe(platform::Operations<RemoteAnimation>& ops);

    std::string idleClip;
    std::string walkClip;
    std::string runClip;
    std::string eatClip;
    std::string kickClip;
    std::string rearClip;
    std::string dieClip;
    std::string roarClip;
    std::string landClip;

    platform::Ref<MovementModes> movement;

    void start() override;
    void fixedUpdate() override;

private:
    platform::Animation* animation() const;
    std::int32_t lastMode_ = 0;
};

}  // namespace fw::game
