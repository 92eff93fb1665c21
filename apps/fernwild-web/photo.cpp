/*
 * Paints a screen description into an RGB frame, pixel by pixel and without the engine's renderer.
 * drawPhoto colours the ground or sea first and then lays discs and boxes over it for the things.
 * The view's centre and half height give one scale, used forwards to place a thing and backwards
 * to find the ground under a pixel. Picture holds the frame meanwhile, drops what falls outside it
 * and hands it over at the end.
 */
#include "fernwild-web/photo.h"

#include <algorithm>
#include <cmath>

namespace fw::web {

namespace {

using Rgb = std::array<std::uint8_t, 3>;

// Sea, beach, jungle, snow, rock, lava: the island's areas by their number, as the page colours them.
constexpr Rgb kAreaColours[] = {{38, 112, 186}, {236, 214, 150}, {58, 150, 64}, {240, 246, 250}, {138, 134, 128}, {196, 62, 30}};
// Shown where there is no ground point: beyond the grid, or everywhere when the ground cannot be
// used.
constexpr Rgb kOpenSea = {30, 96, 166};
constexpr Rgb kBackdrop = {14, 52, 70};

// Hue is in degrees from 0, the other two run 0..1. Hue 120, saturation 0.65, lightness 0.5 gives
// c = 0.65, h = 2, x = 0 and m = 0.175, so the colour is 45, 210, 45.
Rgb hsl(double hue, double saturation, double lightness) {
    const double c = (1 - std::abs(2 * lightness - 1)) * saturation;
    const double h = std::fmod(hue, 360.0) / 60.0;
    const double x = c * (1 - std::abs(std::fmod(h, 2.0) - 1));
    // The three channels for each sixth of the colour wheel: red to yellow, to green, ... to magenta.
    const double sextant[6][3] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
    const auto& rgb = sextant[std::clamp(static_cast<int>(h), 0, 5)];
    const double m = lightness - c / 2;
    auto byte = [m](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v + m, 0.0, 1.0) * 255)); };
    return {byte(rgb[0]), byte(rgb[1]), byte(rgb[2])};
}

// Three bytes a pixel, row by row from the top, black at first. Later shapes cover earlier ones.
class Picture {
public:
    Picture(int width, int height) : frame_{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)} {}

    void put(int x, int y, Rgb c) {
        // Shapes may hang over the edge, because disc and box do no clipping of their own.
        if (x < 0 || y < 0 || x >= frame_.width || y >= frame_.height) return;
        const std::size_t at = (static_cast<std::size_t>(y) * frame_.width + x) * 3;
        std::copy(c.begin(), c.end(), frame_.rgb.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void disc(double cx, double cy, double r, Rgb c) {
        for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
            for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) put(x, y, c);
    }
    // Both edges are painted: a width of 4 around x = 10 covers 8 to 12, five pixels.
    void box(double cx, double cy, double w, double h, Rgb c) {
        for (int y = static_cast<int>(cy - h / 2); y <= static_cast<int>(cy + h / 2); ++y)
            for (int x = static_cast<int>(cx - w / 2); x <= static_cast<int>(cx + w / 2); ++x) put(x, y, c);
    }
    // Moves the pixels out, so nothing may be drawn after it.
    platform::Frame take() { return std::move(frame_); }
    int width() const { return frame_.width; }
    int height() const { return frame_.height; }

private:
    platform::Frame frame_;
};

// A missing or wrongly typed field gives `otherwise`, so a sparse description still draws.
double number(const Json& j, const char* key, double otherwise = 0) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : otherwise;
}

}  // namespace

// The name's bytes are hashed into a hue, so a breed keeps its colour: "Ox" gives 79, then (79 *
// 31 + 120) % 360 = 49. Wild animals are duller and darker.
std::array<std::uint8_t, 3> breedColour(std::string_view breed, bool wild) {
    int hue = 0;
    for (unsigned char ch : breed) hue = (hue * 31 + ch) % 360;
    return wild ? hsl(hue, 0.35, 0.45) : hsl(hue, 0.65, 0.50);
}

platform::Frame drawPhoto(const Json& screen, int width, int height) {
    Picture picture(width, height);
    auto world = screen.find("world");
    if (world == screen.end() || !world->is_object() || !world->contains("view")) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) picture.put(x, y, kBackdrop);
        return picture.take();
    }
    const Json& view = (*world)["view"];
    // A half height of at least 1 keeps the scale below finite: 10 with 720 rows gives 36 pixels a
    // metre.
    const double vx = number(view, "x"), vz = number(view, "z"), half = std::max(1.0, number(view, "half", client::kDefaultHalfHeight));
    const double ppm = height / 2.0 / half;  // pixels per metre
    // Rows grow downwards and z grows north, so z is subtracted.
    auto toPixel = [&](double x, double z) { return std::pair{width / 2.0 + (x - vx) * ppm, height / 2.0 - (z - vz) * ppm}; };

    // The ground, point by nearest point; the open sea beyond it.
    const Json* ground = world->contains("ground") ? &(*world)["ground"] : nullptr;
    const int columns = ground ? ground->value("columns", 0) : 0, rows = ground ? ground->value("rows", 0) : 0;
    // Both lists are indexed by the same i below without another check, so their lengths must
    // match the grid.
    const bool groundUsable = ground && columns > 0 && rows > 0 && (*ground)["heights"].size() == static_cast<std::size_t>(columns) * rows &&
                              (*ground)["areas"].size() == static_cast<std::size_t>(columns) * rows;
    std::vector<int> heights, areas;
    double top = 1, gx = 0, gz = 0, cell = 1;
    if (groundUsable) {
        heights = (*ground)["heights"].get<std::vector<int>>();
        areas = (*ground)["areas"].get<std::vector<int>>();
        for (int h : heights) top = std::max(top, static_cast<double>(h));
        gx = number(*ground, "x"), gz = number(*ground, "z"), cell = std::max(1e-3, number(*ground, "cell", 1));
    }
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            Rgb c = kOpenSea;
            if (groundUsable) {
                // The inverse of toPixel.
                const double x = vx + (px - width / 2.0) / ppm, z = vz - (py - height / 2.0) / ppm;
                const int col = static_cast<int>(std::lround((x - gx) / cell)), row = static_cast<int>(std::lround((z - gz) / cell));
                if (col >= 0 && row >= 0 && col < columns && row < rows) {
                    const std::size_t i = static_cast<std::size_t>(row) * columns + col;
                    // An area number outside the colour table counts as 0, the sea.
                    const int area = areas[i] >= 0 && areas[i] < 6 ? areas[i] : 0;
                    // Height 0 gives 1.1 and the highest point 0.75. Snow's 246 * 1.1 passes 255,
                    // hence the cap below.
                    const double shade = area == 0 ? 1 : 1.1 - 0.35 * (heights[i] / top);
                    for (int k = 0; k < 3; ++k) c[k] = static_cast<std::uint8_t>(std::min(255.0, kAreaColours[area][k] * shade));
                }
            }
            picture.put(px, py, c);
        }

    // Then what stands on it: walls and rocks, items, and the animals on top.
    auto things = world->find("things");
    if (things == world->end() || !things->is_object()) return picture.take();
    // Three passes over the same things, since their order in the JSON is not the drawing order.
    for (int layer = 0; layer < 3; ++layer)
        for (const auto& [id, t] : things->items()) {
            const std::string kind = t.value("k", "");
            const int thingLayer = kind == "solid" ? 0 : kind == "item" ? 1 : 2;
            if (thingLayer != layer) continue;
            const auto [x, y] = toPixel(number(t, "x"), number(t, "z"));
            // An animal reaches at most 42 pixels from its centre (head 30 out, 12 in radius), so
            // one cut by the edge is still drawn.
            if (x < -80 || y < -80 || x > width + 80 || y > height + 80) continue;
            const double size = std::clamp(ppm * 2, 12.0, 40.0);
            if (kind == "solid") {
                const Rgb grey = {90, 90, 90};
                if (t.contains("radius")) picture.disc(x, y, number(t, "radius") * ppm, grey);
                else picture.box(x, y, std::max(1.0, number(t, "w", 1)) * ppm, std::max(1.0, number(t, "d", 1)) * ppm, grey);
            } else if (kind == "item") {
                const bool coin = t.value("name", "").find("Coin") != std::string::npos;
                picture.disc(x, y, std::clamp(ppm, 6.0, 16.0), coin ? Rgb{255, 207, 51} : Rgb{224, 86, 253});
            } else if (t.value("pose", "") != "dead") {
                // Body and head, the head the way the animal faces (degrees clockwise from north).
                const double heading = number(t, "h") * 3.14159265358979 / 180;
                const Rgb colour = breedColour(t.value("breed", ""), kind == "animal");
                // Drawn before the body and larger, so a white rim remains.
                if (kind == "me") picture.disc(x, y, size * 0.55 + 2, {255, 255, 255});
                picture.disc(x, y, size * 0.5, colour);
                // Heading 0 puts the head above the body, 90 to its right.
                picture.disc(x + std::sin(heading) * size * 0.75, y - std::cos(heading) * size * 0.75, size * 0.3, colour);
            }
        }
    return picture.take();
}

}  // namespace fw::web
