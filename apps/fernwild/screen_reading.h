#pragma once
// Reading what a device's screen shows, apart from drawing it: which widgets a phone would show and
// let the player touch, whether the dialog box holds the screen, and where the game says the
// player's goal is. Any client (this terminal, a browser) reads the screen this way; none of it
// knows cells or colours.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/device.h"
#include "platform/engine/math.h"
#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/terrain.h"
#include "platform/engine/ui.h"

namespace fw::client {

// The tag every avatar carries; its object name starts with its breed ("TrexPrefab(Clone)").
inline constexpr std::string_view kAvatarTag = "Player";
// The local avatar: the "Player"-tagged object whose network view is this device's own, or null.
platform::Object* localAvatar(const platform::Scene& scene);

// The world as both clients show it from above: centred on the player's animal (else the camera,
// else the island's middle, else the first animal), reaching `halfHeight` metres up and down from
// the centre (the world screen's zoom, else the camera's view, never under a metre).
// Half the height of the view, in metres, for each step of the world screen's zoom.
inline constexpr float kMetresPerZoomStep = 5.0f;
// Without a zoom or a camera: the view of a zoom of 4.
inline constexpr float kDefaultHalfHeight = 20.0f;
struct WorldView {
    platform::Vec3 centre;
    float halfHeight = kDefaultHalfHeight;
};
// The view of a scene with a terrain or avatars (`avatars` not empty when there is no terrain);
// `worldScreen` is the component that publishes the zoom, or null.
WorldView worldView(const platform::Object* local, const platform::Camera* camera, const platform::Terrain* terrain,
                    const std::vector<platform::Object*>& avatars, const platform::Component* worldScreen);

// Whether the scene's dialog box is open.
bool screenHasOpenDialog(platform::Device& device);
// The open dialog box's panel (the root of its widgets) while it is on screen, or null.
platform::Object* openDialogPanel(platform::Device& device);

// The world screen's hint to the key q, which shows the debug overlay: a developer's tool, so a
// child's screen leaves it out (the key still works). Null outside the world.
const platform::Object* developerHint(platform::Device& device);

// The island's landmarks, which a child finds the way by: the mission giver and the vet, the
// markers of the jungle and the old beach, the shelters, and the barriers of the locked areas (a
// barrier's own object and each of its walls).
enum class Landmark { None, MissionGiver, Vet, Marker, Shelter, Barrier };
// Which landmark an object of the world is, by the name the world scene gives it.
Landmark landmarkNamed(std::string_view name);

// A rectangle with some part on the 1280 x 720 canvas.
bool onCanvas(const platform::Rect& rect);
// Whether a widget on screen takes touches: every panel above it is in place or coming in. A
// widget of a panel on its way out takes none.
bool panelsInPlace(const platform::Object& object);
// How opaque a widget is, with the fading of its object.
float widgetOpacity(const platform::Object& object, float own);

// What the game publishes as the player's goal: where it is, and the count it keeps ("3/12", or
// "" when it counts nothing).
struct Goal {
    platform::Vec3 position;
    std::string count;
};
std::optional<Goal> currentGoal(platform::Device& device);

// Tells the world screen, when the scene has one with the operation, what the player is doing
// ("EnableKeyboard" when the keys start to walk, "ResetIdleTimer" on any key).
void tellWorldScreen(platform::Device& device, std::string_view operation);

}  // namespace fw::client
