// The web host's photos: the island drawn from the screen's description, the player's animal in
// the middle in its breed's colour, as the gallery keeps it.

#include <gtest/gtest.h>

#include "fernwild-web/photo.h"
#include "fernwild-web/screen_description.h"
#include "gamekit/game_state.h"
#include "platform/engine/scene.h"
#include "profile/startup.h"
#include "scenes/game.h"

namespace fw::web {
namespace {

std::array<std::uint8_t, 3> pixel(const platform::Frame& f, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * f.width + x) * 3;
    return {f.rgb[at], f.rgb[at + 1], f.rgb[at + 2]};
}

TEST(Photo, ShowsTheIslandWithThePlayersAnimalInTheMiddle) {
    platform::Device d;
    scenes::installGame(d);
    game::writePlayValues(d);
    d.state<game::GameState>().OfflinePlay = true;
    d.loadScene("Main1");
    for (int i = 0; i < 50; ++i) d.advance(platform::kFixedStepMicros);
    ScreenDescriber describer;
    Json screen = describer.describeWhole(d);

    const platform::Frame photo = drawPhoto(screen);
    ASSERT_EQ(photo.width, kPhotoWidth);
    ASSERT_EQ(photo.height, kPhotoHeight);
    ASSERT_EQ(photo.rgb.size(), static_cast<std::size_t>(kPhotoWidth) * kPhotoHeight * 3);
    std::string breed;
    for (const auto& [id, thing] : screen["world"]["things"].items())
        if (thing["k"] == "me") breed = thing["breed"];
    ASSERT_FALSE(breed.empty());
    EXPECT_EQ(pixel(photo, kPhotoWidth / 2, kPhotoHeight / 2), breedColour(breed, false));
    EXPECT_NE(pixel(photo, 5, 5), breedColour(breed, false)) << "the ground around the animal";

    // A hunted animal's model is gone: the photo shows the ground where it stood.
    for (auto& [id, thing] : screen["world"]["things"].items())
        if (thing["k"] == "me") thing["pose"] = "dead";
    EXPECT_NE(pixel(drawPhoto(screen), kPhotoWidth / 2, kPhotoHeight / 2), breedColour(breed, false));
}

TEST(Photo, AScreenWithoutAWorldIsItsBackdrop) {
    for (const Json& screen : {Json::object(), Json{{"world", {{"things", Json::object()}}}}, Json{{"world", 3}}}) {
        const platform::Frame photo = drawPhoto(screen, 64, 36);
        ASSERT_EQ(photo.rgb.size(), 64u * 36 * 3);
        EXPECT_EQ(pixel(photo, 0, 0), pixel(photo, 63, 35));
    }
}

}  // namespace
}  // namespace fw::web
