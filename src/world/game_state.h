#pragma once
// The game's device-wide state: what every scene of one phone shares. It lives in the device
// (`device.state<GameState>()`), never in a static, so several devices run side by side.

#include <cstdint>

namespace fw::game {

struct GameState {
    // 0 nothing open, 1 a list panel open, 2 a dialog open. While it is not 0 the avatar stands still.
    std::int32_t OverlayState = 0;
    // Playing without the room service: every test for the local avatar accepts any avatar.
    bool OfflinePlay = false;
    // Reconnection attempts that have failed in a row since the last room was joined: the wait before
    // the next attempt grows with them. Kept here because every attempt reloads the scene.
    std::int32_t reconnectFailures = 0;
};

}  // namespace fw::game
