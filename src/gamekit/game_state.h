#pragma once
// The game's device-wide state: what every scene of one phone shares. It lives in the device
// (`device.state<GameState>()`), never in a static, so several devices run side by side.

#include <cstdint>

namespace fw::game {

// What covers the screen. While anything does, the avatar stands still.
enum class Overlay : std::int32_t {
    None = 0,    // nothing open
    List = 1,    // a list panel open
    Dialog = 2,  // a dialog open
};

struct GameState {
    Overlay OverlayState = Overlay::None;
    // Playing without the room service: every test for the local avatar accepts any avatar.
    bool OfflinePlay = false;
    // Reconnection attempts that have failed in a row since the last room was joined: the wait before
    // the next attempt grows with them. Kept here because every attempt reloads the scene.
    std::int32_t reconnectFailures = 0;
};

}  // namespace fw::game
