#pragma once
// A photo of the island as the page shows it, drawn on the host from the screen's description: the
// ground in its areas' colours, darker where it is higher, and the animals and things on it. The
// world screen hides its controls for a photo, so the world is all there is to draw; the photo goes
// into the picture gallery through the device's screenshot service, as on every other client.

#include <array>
#include <cstdint>
#include <string_view>

#include "fernwild-web/screen_description.h"
#include "platform/services/screenshots.h"

namespace fw::web {

inline constexpr int kPhotoWidth = 1280, kPhotoHeight = 720;

// The screen's world, or the backdrop of a screen without one.
platform::Frame drawPhoto(const Json& screen, int width = kPhotoWidth, int height = kPhotoHeight);

// The colour the page gives a breed's animals (hue from the breed's name), as 0..255 RGB.
std::array<std::uint8_t, 3> breedColour(std::string_view breed, bool wild);

}  // namespace fw::web
