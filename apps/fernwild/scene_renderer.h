#pragma once
// Draws a device's active scene into a cell grid, from engine types only: the world from above
// (terrain, colliders, avatars and their name tags), then every visible widget from its canvas
// rectangle. It holds no game rules: anything it knows of the content is in world_hints.h.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fernwild/cell_grid.h"
#include "fernwild/screen_reading.h"
#include "platform/engine/device.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"

namespace fw::client {

// The 1280 x 720 canvas (origin bottom left, y up) laid over a grid of cells (origin top left).
struct CanvasMapping {
    int columns = 0;
    int rows = 0;
    CellRect toCells(const platform::Rect& rect) const;
    // The canvas point at the centre of a cell.
    platform::Vec2 toCanvas(int column, int row) const;
};

// The world seen from above, centred on a point: north (+z) is up, east (+x) is right. A cell is
// twice as tall as it is wide, so a column covers half the metres of a row.
struct WorldProjection {
    platform::Vec3 centre;
    float halfHeight = 20;  // metres from the centre to the top edge
    int columns = 0;
    int rows = 0;

    float metresPerRow() const { return 2 * halfHeight / static_cast<float>(rows > 0 ? rows : 1); }
    float metresPerColumn() const { return metresPerRow() / 2; }
    // The cell a world point falls in (possibly outside the grid).
    std::pair<int, int> toCell(platform::Vec3 world) const;
    // The world point (on the ground plane y = 0) at the centre of a cell.
    platform::Vec3 cellCentre(int column, int row) const;
};

// The goal pointer rides on a ring around the player's animal, this share of the map's half-sizes
// out: inside the screen's bars and buttons, where a child looks.
inline constexpr float kPointerRing = 0.7f;


// A widget the player can click or focus, and where it was drawn.
struct Hotspot {
    platform::Ref<platform::Widget> widget;
    CellRect area;
    bool inDialog = false;  // part of the open dialog box
    // Whether it takes keys and clicks now; a button drawn disabled still owns its hotkey.
    bool interactable = true;
};

struct RenderOptions {
    // The widget the keyboard is on, and whether the player is typing into it.
    const platform::Widget* focused = nullptr;
    bool editing = false;
    // The key that presses a button in this client ("" for none), shown on the button.
    std::function<std::string(const platform::Button&)> keyHint;
};

class SceneRenderer {
public:
    // Clears the grid and draws the active scene into it.
    void render(platform::Device& device, CellGrid& grid, const RenderOptions& options = {});

    // The clickable widgets of the last render, in drawing order (the last one is on top).
    const std::vector<Hotspot>& hotspots() const { return hotspots_; }
    // How the last render saw the world, when it drew one.
    const std::optional<WorldProjection>& world() const { return world_; }

private:
    struct Pass;
    void drawWorld(Pass& pass);
    void drawWidgets(Pass& pass);
    void drawGoalPointer(Pass& pass);

    std::vector<Hotspot> hotspots_;
    // The opaque panels of the last render (the player list, the journal, ...): the goal pointer
    // rides on the map and goes under them.
    std::vector<CellRect> panels_;
    std::optional<WorldProjection> world_;
};


// Word-wraps a text to a width in cells; new lines always break.
std::vector<std::u32string> wrapText(std::u32string_view text, int width);
// The same for a game's text in UTF-8: its line breaks break lines (decoding alone would turn them
// into spaces, as it does every other control character).
std::vector<std::u32string> wrapUtf8(std::string_view text, int width);

// The nearest terminal colour of a canvas colour.
Hue nearestHue(const platform::Color& color);

// A centred box with a title and lines, drawn over whatever is on the grid (the help overlay).
void drawOverlayBox(CellGrid& grid, std::string_view title, std::span<const std::string> lines);
// What a terminal too small for the game shows instead of the game.
void drawTooSmall(CellGrid& grid, int neededColumns, int neededRows);

}  // namespace fw::client
