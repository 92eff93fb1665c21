#include "fernwild/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <ranges>
#include <set>

#include "fernwild/published_fields.h"
#include "fernwild/screen_reading.h"
#include "fernwild/world_hints.h"
#include "platform/engine/media.h"
#include "platform/engine/network_view.h"
#include "platform/engine/object.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/published_fields.h"
#include "platform/engine/scene.h"
#include "platform/engine/terrain.h"

namespace fw::client {

using platform::Object;
using platform::Vec3;

// --- mappings ------------------------------------------------------------------------------------

CellRect CanvasMapping::toCells(const platform::Rect& r) const {
    const double sx = columns / static_cast<double>(platform::kCanvasWidth);
    const double sy = rows / static_cast<double>(platform::kCanvasHeight);
    auto x0 = static_cast<int>(std::lround(r.x * sx));
    auto x1 = static_cast<int>(std::lround((r.x + r.width) * sx));
    auto y0 = static_cast<int>(std::lround((platform::kCanvasHeight - (r.y + r.height)) * sy));
    auto y1 = static_cast<int>(std::lround((platform::kCanvasHeight - r.y) * sy));
    return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

platform::Vec2 CanvasMapping::toCanvas(int column, int row) const {
    const float cw = platform::kCanvasWidth / static_cast<float>(std::max(1, columns));
    const float ch = platform::kCanvasHeight / static_cast<float>(std::max(1, rows));
    return {(static_cast<float>(column) + 0.5f) * cw, platform::kCanvasHeight - (static_cast<float>(row) + 0.5f) * ch};
}

std::pair<int, int> WorldProjection::toCell(Vec3 world) const {
    const double col = columns / 2.0 + (world.x - centre.x) / metresPerColumn();
    const double row = rows / 2.0 - (world.z - centre.z) / metresPerRow();
    return {static_cast<int>(std::floor(col)), static_cast<int>(std::floor(row))};
}

Vec3 WorldProjection::cellCentre(int column, int row) const {
    const float x = centre.x + (static_cast<float>(column) + 0.5f - static_cast<float>(columns) / 2) * metresPerColumn();
    const float z = centre.z - (static_cast<float>(row) + 0.5f - static_cast<float>(rows) / 2) * metresPerRow();
    return {x, 0, z};
}

// --- helpers -------------------------------------------------------------------------------------

std::vector<std::u32string> wrapText(std::u32string_view text, int width) {
    std::vector<std::u32string> out;
    width = std::max(1, width);
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(U'\n', start);
        std::u32string_view para = text.substr(start, end == std::u32string_view::npos ? std::u32string_view::npos : end - start);
        std::u32string line;
        std::size_t i = 0;
        while (i < para.size()) {
            std::size_t wordEnd = para.find(U' ', i);
            if (wordEnd == std::u32string_view::npos) wordEnd = para.size();
            std::u32string_view word = para.substr(i, wordEnd - i);
            std::size_t need = line.empty() ? word.size() : line.size() + 1 + word.size();
            if (need <= static_cast<std::size_t>(width)) {
                if (!line.empty()) line += U' ';
                line += word;
            } else {
                if (!line.empty()) out.push_back(std::move(line));
                line.clear();
                while (word.size() > static_cast<std::size_t>(width)) {  // a word longer than a line
                    out.emplace_back(word.substr(0, static_cast<std::size_t>(width)));
                    word.remove_prefix(static_cast<std::size_t>(width));
                }
                line = word;
            }
            i = wordEnd + 1;
        }
        out.push_back(std::move(line));
        if (end == std::u32string_view::npos) break;
        start = end + 1;
    }
    return out;
}

std::vector<std::u32string> wrapUtf8(std::string_view text, int width) {
    std::vector<std::u32string> out;
    while (true) {
        // A line break never sits inside a multi-byte character, so the bytes split safely.
        std::size_t end = text.find('\n');
        for (auto& line : wrapText(decodeUtf8(text.substr(0, end)), width)) out.push_back(std::move(line));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

Hue nearestHue(const platform::Color& c) {
    struct Entry {
        Hue hue;
        float r, g, b;
    };
    constexpr std::array kPalette{Entry{Hue::Black, 0, 0, 0},   Entry{Hue::Red, 1, 0, 0},
                                  Entry{Hue::Green, 0, 1, 0},   Entry{Hue::Yellow, 1, 1, 0},
                                  Entry{Hue::Blue, 0, 0, 1},    Entry{Hue::Magenta, 1, 0, 1},
                                  Entry{Hue::Cyan, 0, 1, 1},    Entry{Hue::White, 1, 1, 1}};
    Hue best = Hue::White;
    float bestDistance = 1e9f;
    for (const auto& e : kPalette) {
        float d = (c.r - e.r) * (c.r - e.r) + (c.g - e.g) * (c.g - e.g) + (c.b - e.b) * (c.b - e.b);
        if (d < bestDistance) {
            bestDistance = d;
            best = e.hue;
        }
    }
    return best;
}

namespace {

// Text on the terminal's own background: white and black both read as the terminal's foreground.
Hue textHue(const platform::Color& c) {
    Hue h = nearestHue(c);
    return h == Hue::White || h == Hue::Black ? Hue::Default : h;
}

float widgetAlpha(const Object& o, float own) { return widgetOpacity(o, own); }

bool insideTree(const Object& o, const Object& root) { return &o == &root || o.isDescendantOf(root); }

bool insideAvatar(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (p->compareTag(kAvatarTag)) return true;
    return false;
}

// Draws a line of text in a cell rectangle's row with the given alignment, clipped to the grid.
// Over the map a text keeps a blank cell each side (`opaque`), so the ground does not run into it.
void alignedText(CellGrid& grid, const CellRect& area, int row, std::u32string_view line,
                 platform::TextAlignment alignment, Style style, bool opaque = false) {
    const int length = static_cast<int>(line.size());
    int x = area.x;
    if (alignment == platform::TextAlignment::Center) x = area.x + (area.width - length) / 2;
    if (alignment == platform::TextAlignment::Right) x = area.x + area.width - length;
    // Text wider than its rectangle stays on screen rather than falling off an edge.
    x = std::max(0, std::min(x, grid.width() - length));
    if (opaque && length > 0) {
        grid.put(x - 1, row, U' ', {});
        grid.put(x + length, row, U' ', {});
    }
    for (char32_t ch : line) grid.put(x++, row, ch, opaque && ch == U' ' ? Style{} : style);
}

// Lines of text in a rectangle: centred vertically when they fit, else from its top down.
void textBlock(CellGrid& grid, const CellRect& area, const std::vector<std::u32string>& lines,
               platform::TextAlignment alignment, Style style, bool opaque = false) {
    const int n = static_cast<int>(lines.size());
    int top = n <= area.height ? area.y + (area.height - n) / 2 : area.y;
    for (int i = 0; i < n; ++i)
        alignedText(grid, area, top + i, lines[static_cast<std::size_t>(i)], alignment, style, opaque);
}

// "PhotoButton" -> "Photo", "speedUp" -> "speed Up": a caption for a button that has no label.
std::string captionFromName(std::string name) {
    for (std::string_view suffix : {"(Clone)", "Button"})
        if (name.size() > suffix.size() && name.ends_with(suffix)) name.resize(name.size() - suffix.size());
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i > 0 && std::isupper(static_cast<unsigned char>(name[i])) &&
            std::islower(static_cast<unsigned char>(name[i - 1])))
            out += ' ';
        out += name[i];
    }
    return out;
}

// A button's key and caption, centred on its rectangle. When they do not fit on one line the
// caption wraps onto the button's other rows; what still does not fit is cut at the button's edge,
// so a button never writes over its neighbours. The key always shows.
void drawButtonText(CellGrid& grid, const CellRect& area, const std::string& key, const std::string& caption,
                    Style style) {
    std::u32string prefix = key.empty() ? U"" : U"[" + decodeUtf8(key) + U"] ";
    std::u32string words = decodeUtf8(caption);
    for (char32_t& c : words)
        if (c == U'\n') c = U' ';
    const int inner = std::max(1, area.width - (area.width > 4 ? 2 : 0));  // a cell of margin each side
    std::vector<std::u32string> lines;
    const std::u32string whole = prefix + words;
    // Tight buttons first lose the margin, then the space after the key.
    const std::u32string tight = key.empty() ? words : U"[" + decodeUtf8(key) + U"]" + words;
    // The tightest keeps the key as its first letter, underlined.
    const std::u32string bare = key.empty() ? words : decodeUtf8(key) + U" " + words;
    auto fits = [&](const std::u32string& t) { return static_cast<int>(t.size()) <= area.width; };
    bool underlineKey = false;
    if (static_cast<int>(whole.size()) <= inner || (area.height < 2 && fits(whole))) {
        lines.push_back(whole);
    } else if (area.height < 2 && fits(tight)) {
        lines.push_back(tight);
    } else if (area.height < 2) {
        lines.push_back(bare);
        underlineKey = !key.empty();
    } else {
        // Without the margin when a word would otherwise break.
        bool longWord = false;
        for (const auto& word : whole | std::views::split(U' '))
            longWord = longWord || static_cast<int>(std::ranges::distance(word)) > inner;
        lines = wrapText(whole, longWord ? area.width : inner);
        if (static_cast<int>(lines.size()) > area.height) lines.resize(static_cast<std::size_t>(area.height));
    }
    const int top = area.y + std::max(0, (area.height - static_cast<int>(lines.size())) / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::u32string line = lines[i];
        if (static_cast<int>(line.size()) > area.width) line.resize(static_cast<std::size_t>(area.width));
        const int x = area.x + (area.width - static_cast<int>(line.size())) / 2;
        for (std::size_t k = 0; k < line.size(); ++k) {
            Style cell = style;
            if (underlineKey && k < decodeUtf8(key).size()) cell.attrs |= kUnderline | kBold;
            grid.put(x + static_cast<int>(k), top + static_cast<int>(i), line[k], cell);
        }
    }
}

// The ground's texture: a few marks per area, scattered by a hash of the world cell so the ground
// stays put under the animal as it walks (and walking shows).
std::uint32_t cellHash(int x, int z) {
    auto h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(z) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

Hue areaHue(platform::TerrainArea area) {
    switch (area) {
        case platform::TerrainArea::Sea: return Hue::Blue;
        case platform::TerrainArea::Beach: return Hue::Yellow;
        case platform::TerrainArea::Jungle: return Hue::Green;
        case platform::TerrainArea::Arctic: return Hue::White;
        case platform::TerrainArea::Rock: return Hue::White;
        case platform::TerrainArea::Volcano: return Hue::Red;
    }
    return Hue::Default;
}

char32_t groundMark(platform::TerrainArea area, std::uint32_t hash) {
    std::u32string_view marks;
    switch (area) {
        case platform::TerrainArea::Sea: marks = U"~   ~     "; break;
        case platform::TerrainArea::Beach: marks = U".          "; break;
        case platform::TerrainArea::Jungle: marks = U"\"     ,      "; break;
        case platform::TerrainArea::Arctic: marks = U"'          "; break;
        case platform::TerrainArea::Rock: marks = U":     .     "; break;
        case platform::TerrainArea::Volcano: marks = U";    ,     "; break;
    }
    return marks[hash % marks.size()];
}

// Metres between two contour lines: slopes show as lines drawn close together.
constexpr float kContourMetres = 2.0f;

// A contour line's mark, along the slope's level direction; `downhill` is the ground normal's
// horizontal part (x east, z north), north up on screen.
char32_t contourMark(Vec3 downhill) {
    const float ax = std::abs(downhill.x), az = std::abs(downhill.z);
    if (ax > 2 * az) return U'|';
    if (az > 2 * ax) return U'-';
    return downhill.x * downhill.z > 0 ? U'\\' : U'/';
}

struct Facing {
    int dx, dy;
    char32_t glyph;
};

// The cell next to an avatar that shows where it faces, in eight directions (north is up).
Facing facingOf(Vec3 forward) {
    constexpr std::array<Facing, 8> kFacings{Facing{0, -1, U'^'}, {1, -1, U'/'}, {1, 0, U'>'}, {1, 1, U'\\'},
                                             {0, 1, U'v'},        {-1, 1, U'/'}, {-1, 0, U'<'}, {-1, -1, U'\\'}};
    const float heading = std::atan2(forward.x, forward.z) * platform::kRad2Deg;
    const int sector = ((static_cast<int>(std::lround(heading / 45.0f)) % 8) + 8) % 8;
    return kFacings[static_cast<std::size_t>(sector)];
}

// The world rectangle (x, z) a collider covers.
struct Footprint {
    float minX, minZ, maxX, maxZ;
    bool round;
    Vec3 centre;
    float radius;
};

std::optional<Footprint> footprintOf(const platform::Collider& collider) {
    const Object& o = collider.object();
    if (auto* box = dynamic_cast<const platform::BoxCollider*>(&collider)) {
        Footprint f{1e9f, 1e9f, -1e9f, -1e9f, false, {}, 0};
        for (int corner = 0; corner < 8; ++corner) {
            Vec3 local = box->center + Vec3{(corner & 1 ? 0.5f : -0.5f) * box->size.x,
                                            (corner & 2 ? 0.5f : -0.5f) * box->size.y,
                                            (corner & 4 ? 0.5f : -0.5f) * box->size.z};
            Vec3 w = o.transformPoint(local);
            f.minX = std::min(f.minX, w.x);
            f.maxX = std::max(f.maxX, w.x);
            f.minZ = std::min(f.minZ, w.z);
            f.maxZ = std::max(f.maxZ, w.z);
        }
        return f;
    }
    if (auto* sphere = dynamic_cast<const platform::SphereCollider*>(&collider)) {
        Vec3 s = o.lossyScale();
        float r = sphere->radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        Vec3 c = o.transformPoint(sphere->center);
        return Footprint{c.x - r, c.z - r, c.x + r, c.z + r, true, c, r};
    }
    return std::nullopt;
}

constexpr Style kAvatarStyle{Hue::Cyan, Hue::Default, kBold};
constexpr Style kLocalAvatarStyle{Hue::Yellow, Hue::Default, kBold | kReverse};
constexpr Style kFacingStyle{Hue::Yellow, Hue::Default, kBold};
constexpr Style kNameTagStyle{Hue::Default, Hue::Default, kPlain};
constexpr Style kButtonStyle{Hue::Default, Hue::Default, kReverse};
constexpr Style kButtonDisabledStyle{Hue::Default, Hue::Default, kDim};
constexpr Style kFocusStyle{Hue::Black, Hue::Yellow, kBold};
constexpr Style kFrameStyle{Hue::Default, Hue::Default, kBold};
constexpr Style kDimStyle{Hue::Default, Hue::Default, kDim};

// A text that is only a number ("75", "0", "3/12"): it needs a word to say what it counts.
bool isBareNumber(std::string_view text) {
    bool digit = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) digit = true;
        else if (c != '/' && c != ':' && c != '.' && c != ' ' && c != '-') return false;
    }
    return digit;
}

// What a button shows as its caption: its first label, else its name in words; a bare number
// says what it counts by the button's picture ("coins 20").
std::string shownCaption(const platform::Button& button) {
    std::string caption = button.caption();
    if (caption.empty()) caption = captionFromName(button.object().name());
    if (isBareNumber(caption))
        if (auto* picture = button.object().get<platform::Image>(); picture && !picture->sprite.empty())
            caption = picture->sprite + " " + caption;
    return caption;
}

// The picture that says what a number shows: the one on the number's own object, else a
// sibling's (the clock beside a timer, the crystal beside a price), else its parent's (the coin
// the balance sits on).
const platform::Image* pictureOf(const Object& o) {
    auto named = [](const Object* x) -> const platform::Image* {
        if (!x || !x->activeInHierarchy()) return nullptr;
        auto* image = x->get<platform::Image>();
        return image && image->enabled() && !image->sprite.empty() ? image : nullptr;
    };
    if (auto* own = named(&o)) return own;
    if (const Object* parent = o.parent()) {
        for (std::size_t i = 0; i < parent->childCount(); ++i)
            if (const Object* sibling = parent->child(i); sibling != &o)
                if (auto* image = named(sibling)) return image;
        return named(parent);
    }
    return nullptr;
}

// A picture small enough to be an icon; larger ones are panels.
bool isIcon(const CellRect& area) { return area.width <= 16 && area.height <= 4; }

char32_t avatarGlyph(const Object& avatar) {
    for (char c : avatar.name())
        if (std::isalpha(static_cast<unsigned char>(c))) return static_cast<char32_t>(std::toupper(static_cast<unsigned char>(c)));
    return U'@';
}

// A text cut to `width` cells: whole when it fits, else its first characters and an ellipsis.
std::u32string fitted(std::u32string text, int width) {
    if (static_cast<int>(text.size()) <= width) return text;
    if (width <= 0) return {};
    text.resize(static_cast<std::size_t>(width - 1));
    text += U'\u2026';
    return text;
}

// Where the terminal puts the widgets of list entries (the children of a grid), when the canvas's
// places would cut their texts: an entry's cell rows come out of its canvas rectangle with rounding,
// one or two of them by where it falls, and its name has a few columns beside its level and
// buttons. So the terminal lays each list out on whole rows from its top: every entry one row when
// all its texts fit their columns, else two, the first text (the name) on a row of its own across
// the entry and the rest on the row under it, side by side from their own columns. An entry that
// is a button itself draws its own caption and is left where it is. Entries below the list's last
// row are not drawn (`height` 0).
struct EntryPlaces {
    std::map<const platform::Widget*, CellRect> areas;
    std::set<const platform::Label*> titles;  // cut with an ellipsis where even a row is too narrow
};

EntryPlaces placeListEntries(const std::vector<platform::Widget*>& widgets, const CanvasMapping& canvas,
                             const std::set<const platform::Label*>& captions,
                             const std::function<int(const platform::Widget&)>& textWidth) {
    EntryPlaces places;
    for (platform::Widget* w : widgets) {
        auto* grid = dynamic_cast<platform::Grid*>(w);
        if (!grid || !panelsInPlace(grid->object())) continue;
        struct Entry {
            std::vector<platform::Widget*> parts;
            const platform::Label* title = nullptr;
            CellRect span;
        };
        std::vector<Entry> entries;
        bool oneRow = true;
        const Object& list = grid->object();
        for (std::size_t c = 0; c < list.childCount(); ++c) {
            const Object* root = list.child(c);
            if (!root->activeInHierarchy() || root->get<platform::Button>()) continue;
            Entry entry;
            for (platform::Widget* part : widgets) {
                if (!insideTree(part->object(), *root)) continue;
                entry.parts.push_back(part);
                const CellRect area = canvas.toCells(part->screenRect());
                entry.span = unite(entry.span, area);
                auto* label = dynamic_cast<platform::Label*>(part);
                if (label && captions.count(label)) continue;
                if (label && !entry.title && !label->text.empty()) entry.title = label;
                if (textWidth(*part) > area.width) oneRow = false;
            }
            if (!entry.parts.empty()) entries.push_back(std::move(entry));
        }
        if (entries.empty()) continue;
        const CellRect rows = canvas.toCells(grid->screenRect());
        const int height = oneRow ? 1 : 2;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            const int top = rows.y + static_cast<int>(i) * height;
            const bool shown = top + height <= rows.y + rows.height;
            int next = entry.span.x;  // the next free column of the second row
            for (platform::Widget* part : entry.parts) {
                CellRect own = canvas.toCells(part->screenRect());
                CellRect& area = places.areas[part];
                if (!shown) {
                    area = {own.x, top, own.width, 0};
                } else if (auto* picture = dynamic_cast<platform::Image*>(part); picture && own.width >= entry.span.width) {
                    area = {entry.span.x, top, entry.span.width, height};  // the entry's background
                } else if (oneRow) {
                    area = {own.x, top, own.width, 1};
                } else if (part == entry.title) {
                    area = {entry.span.x, top, entry.span.width, 1};
                    places.titles.insert(entry.title);
                } else {
                    const int x = std::max(own.x, next);
                    area = {x, top + 1, std::max(own.width, textWidth(*part)), 1};
                    if (!(dynamic_cast<platform::Label*>(part) && captions.count(static_cast<platform::Label*>(part))))
                        next = x + area.width + 1;
                }
            }
        }
    }
    return places;
}

// One-row buttons side by side (the balance, the camera and the photo along the top of the world
// screen) keep a blank cell between them, or their faces run together and read as one word
// ("coins 20crystal 0"). Where a run of them needs more columns than their cells give, they spread
// over the free cells at its ends, each as wide as its words. A run with no room is left as it is.
// `wholeWidth` is what a button's key in brackets and caption take, `leastWidth` the key without
// them: a run that has no room for the first takes the second.
void spreadButtonRows(const std::vector<platform::Widget*>& widgets, const CanvasMapping& canvas,
                      const std::set<const platform::Label*>& captions,
                      const std::function<int(const platform::Widget&)>& wholeWidth,
                      const std::function<int(const platform::Widget&)>& leastWidth,
                      std::map<const platform::Widget*, CellRect>& areas, std::vector<CellRect>& gaps) {
    struct Face {
        platform::Widget* button;
        CellRect area;
        int whole, least;
        int need = 0;
    };
    std::vector<Face> faces;
    std::vector<CellRect> taken;  // what the buttons and texts hold, which a spread run keeps clear of
    for (platform::Widget* w : widgets) {
        if (!onCanvas(w->screenRect()) || !panelsInPlace(w->object())) continue;
        const CellRect area = canvas.toCells(w->screenRect());
        if (auto* label = dynamic_cast<platform::Label*>(w); label && !captions.count(label) && !label->text.empty())
            taken.push_back(area);
        if (!dynamic_cast<platform::Button*>(w)) continue;
        taken.push_back(area);
        if (area.height == 1 && !areas.count(w)) faces.push_back({w, area, wholeWidth(*w), leastWidth(*w)});
    }
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
        return a.area.y != b.area.y ? a.area.y < b.area.y : a.area.x < b.area.x;
    });
    auto freeCell = [&](int column, int row, const std::vector<const Face*>& run) {
        return std::none_of(taken.begin(), taken.end(), [&](const CellRect& r) {
            if (!r.contains(column, row)) return false;
            return std::none_of(run.begin(), run.end(), [&](const Face* f) { return f->area == r; });
        });
    };
    for (std::size_t first = 0; first < faces.size();) {
        // A run: buttons on one row whose words come within two cells of the next one's (a run
        // that grows by a cell towards such a neighbour would touch it).
        std::vector<Face*> run{&faces[first]};
        std::size_t next = first + 1;
        // Where a face of `width` centred on its own cells begins.
        auto centred = [](const Face& f, int width) { return f.area.x + (f.area.width - width) / 2; };
        while (next < faces.size() && faces[next].area.y == run.back()->area.y &&
               centred(faces[next], faces[next].least) <= centred(*run.back(), run.back()->least) + run.back()->least + 2)
            run.push_back(&faces[next++]);
        first = next;
        if (run.size() < 2) continue;
        const int row = run.front()->area.y;
        const std::vector<const Face*> members(run.begin(), run.end());
        int left = run.front()->area.x, right = run.back()->area.x + run.back()->area.width;  // [left, right)
        auto roomFor = [&](int total) {
            while (right - left < total) {
                if (right < canvas.columns && freeCell(right, row, members)) ++right;
                else if (left > 0 && freeCell(left - 1, row, members)) --left;
                else break;
            }
            return right - left >= total;
        };
        int whole = -1, least = -1;
        for (const Face* f : run) {
            whole += f->whole + 1;
            least += f->least + 1;
        }
        const bool wide = roomFor(whole);
        if (!wide && !roomFor(least)) continue;
        for (Face* f : run) f->need = wide ? f->whole : f->least;
        // Each keeps to its own cells as far as the ones before it and after it let it.
        std::vector<int> xs;
        int cursor = left;
        for (const Face* f : run) {
            xs.push_back(std::max(cursor, centred(*f, f->need)));
            cursor = xs.back() + f->need + 1;
        }
        for (std::size_t i = run.size(); i-- > 0;) {
            const int end = i + 1 < run.size() ? xs[i + 1] - 1 : right;
            xs[i] = std::min(xs[i], end - run[i]->need);
        }
        for (std::size_t i = 0; i < run.size(); ++i) {
            areas[run[i]->button] = {xs[i], row, run[i]->need, 1};
            if (i + 1 < run.size()) gaps.push_back({xs[i] + run[i]->need, row, xs[i + 1] - xs[i] - run[i]->need, 1});
        }
    }
}

}  // namespace

// --- the pass ------------------------------------------------------------------------------------

struct SceneRenderer::Pass {
    platform::Device& device;
    platform::Scene& scene;
    CellGrid& grid;
    const RenderOptions& options;
    CanvasMapping canvas;
};

void SceneRenderer::render(platform::Device& device, CellGrid& grid, const RenderOptions& options) {
    grid.clear();
    hotspots_.clear();
    panels_.clear();
    world_.reset();
    platform::Scene* scene = device.activeScene();
    if (!scene) return;
    Pass pass{device, *scene, grid, options, {grid.width(), grid.height()}};
    drawWorld(pass);
    drawWidgets(pass);
    drawGoalPointer(pass);
}

void SceneRenderer::drawGoalPointer(Pass& pass) {
    if (!world_ || screenHasOpenDialog(pass.device)) return;
    auto goal = currentGoal(pass.device);
    if (!goal) return;
    CellGrid& grid = pass.grid;
    const WorldProjection& view = *world_;
    auto underPanel = [this](int col, int row) {
        return std::ranges::any_of(panels_, [&](const CellRect& panel) { return panel.contains(col, row); });
    };
    const float dx = goal->position.x - view.centre.x, dz = goal->position.z - view.centre.z;
    const int metres = static_cast<int>(std::lround(std::hypot(dx, dz)));
    // The ring in cells, centred on the animal's cell.
    const float cx = static_cast<float>(view.columns) / 2, cy = static_cast<float>(view.rows) / 2;
    const float rx = cx * kPointerRing, ry = cy * kPointerRing;
    const float col = dx / view.metresPerColumn(), row = -dz / view.metresPerRow();
    std::string text = std::to_string(metres) + " m";
    if (!goal->count.empty()) text += " " + goal->count;
    constexpr Style kPointerStyle{Hue::Yellow, Hue::Default, static_cast<std::uint8_t>(kBold | kReverse)};
    const float heading = std::atan2(dx, dz) * platform::kRad2Deg;
    const int sector = ((static_cast<int>(std::lround(heading / 45.0f)) % 8) + 8) % 8;
    constexpr std::array<std::string_view, 8> kArrows{"^", "^>", ">", "v>", "v", "<v", "<", "<^"};
    const std::string arrow(kArrows[static_cast<std::size_t>(sector)]);
    // The words go on the side towards the middle, so they stay on the map.
    const bool textLeft = col > 0;
    const std::u32string shown = decodeUtf8(textLeft ? " " + text + " " + arrow + " " : " " + arrow + " " + text + " ");
    const int length = static_cast<int>(shown.size());
    int x = 0, ar = 0;
    if (std::abs(col) <= rx && std::abs(row) <= ry) {
        // In sight: the goal itself stands out, with the arrow and how far it is beside it.
        auto [gc, gr] = view.toCell(goal->position);
        const char32_t mark = gc >= 0 && gr >= 0 && gc < grid.width() && gr < grid.height() ? grid.at(gc, gr).ch : U' ';
        if (!underPanel(gc, gr)) grid.put(gc, gr, mark == U' ' ? U'*' : mark, kPointerStyle);
        x = textLeft ? gc - 1 - length : gc + 2;
        ar = gr;
    } else {
        // Out of sight: on the ring, in the goal's direction.
        const float scale = std::min(col != 0 ? rx / std::abs(col) : 1e9f, row != 0 ? ry / std::abs(row) : 1e9f);
        const int ac = static_cast<int>(std::lround(cx + col * scale));
        ar = static_cast<int>(std::lround(cy + row * scale));
        const int arrowAt = textLeft ? length - 1 - static_cast<int>(arrow.size()) : 1;
        x = ac - arrowAt;
    }
    x = std::clamp(x, 0, std::max(0, grid.width() - length));
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (const int at = x + static_cast<int>(i); !underPanel(at, ar)) grid.put(at, ar, shown[i], kPointerStyle);
}

void SceneRenderer::drawWorld(Pass& pass) {
    platform::Scene& scene = pass.scene;
    CellGrid& grid = pass.grid;
    const platform::Terrain* terrain = nullptr;
    if (auto* tc = scene.findComponent<platform::TerrainComponent>(); tc && tc->terrain) terrain = tc->terrain.get();
    const std::vector<Object*> avatars = scene.findAllWithTag(kAvatarTag);
    if (!terrain && avatars.empty()) return;  // a menu: no world to show

    Object* local = localAvatar(scene);
    platform::Camera* camera = platform::mainCamera(scene);
    const WorldView shown = worldView(local, camera, terrain, avatars, findByClass(pass.device, "GameController"));
    WorldProjection view;
    view.columns = grid.width();
    view.rows = grid.height();
    view.centre = shown.centre;
    view.halfHeight = shown.halfHeight;
    world_ = view;

    if (terrain) {
        // Heights and areas of the cells, with a border of one cell for the neighbours' tests.
        const int w = view.columns + 2, h = view.rows + 2;
        std::vector<float> heights(static_cast<std::size_t>(w * h));
        std::vector<int> areas(static_cast<std::size_t>(w * h));
        constexpr int kOffIsland = -1;
        for (int row = -1; row <= view.rows; ++row)
            for (int col = -1; col <= view.columns; ++col) {
                const Vec3 p = view.cellCentre(col, row);
                const auto i = static_cast<std::size_t>((row + 1) * w + col + 1);
                const bool on = terrain->contains(p.x, p.z);
                heights[i] = on ? terrain->height(p.x, p.z) : 0;
                areas[i] = on ? static_cast<int>(terrain->area(p.x, p.z)) : kOffIsland;
            }
        auto at = [&](int col, int row) { return static_cast<std::size_t>((row + 1) * w + col + 1); };
        auto water = [&](int a) { return a == kOffIsland || a == static_cast<int>(platform::TerrainArea::Sea); };
        for (int row = 0; row < view.rows; ++row)
            for (int col = 0; col < view.columns; ++col) {
                const Vec3 p = view.cellCentre(col, row);
                const int ix = static_cast<int>(std::floor(p.x / view.metresPerColumn()));
                const int iz = static_cast<int>(std::floor(p.z / view.metresPerRow()));
                const int area = areas[at(col, row)];
                if (water(area)) {
                    // The water's edge breaks white along the shore; the open sea rolls.
                    bool shore = false;
                    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                        shore = shore || !water(areas[at(col + dx, row + dy)]);
                    if (shore) grid.put(col, row, U'~', {Hue::Cyan, Hue::Default, kBold});
                    else grid.put(col, row, groundMark(platform::TerrainArea::Sea, cellHash(ix, iz)), {Hue::Blue, Hue::Default, kDim});
                    continue;
                }
                const auto kind = static_cast<platform::TerrainArea>(area);
                const Style style{areaHue(kind), Hue::Default,
                                  kind == platform::TerrainArea::Rock ? kDim : kPlain};
                const float here = heights[at(col, row)];
                auto level = [](float metres) { return static_cast<int>(std::floor(metres / kContourMetres)); };
                const bool contour = (!water(areas[at(col + 1, row)]) && level(heights[at(col + 1, row)]) != level(here)) ||
                                     (!water(areas[at(col, row + 1)]) && level(heights[at(col, row + 1)]) != level(here));
                if (contour) {
                    const Vec3 n = terrain->normal(p.x, p.z);
                    grid.put(col, row, contourMark(n), {style.fg, Hue::Default, kDim});
                } else {
                    grid.put(col, row, groundMark(kind, cellHash(ix, iz)), style);
                }
            }
    }

    // Solid colliders as footprints, hinted objects and pickups as markers.
    for (Object* o : scene.objects()) {
        if (!o || !o->activeInHierarchy() || insideAvatar(*o)) continue;
        if (o->get<platform::Widget>() || o->get<platform::Camera>() || o->get<platform::TerrainComponent>()) continue;
        const WorldHint* hint = hintFor(o->tag(), o->name());
        if (hint && hint->character) {
            auto [col, row] = view.toCell(o->position());
            grid.put(col, row, hint->glyph, hint->style);
            continue;
        }
        bool solidDrawn = false, trigger = false;
        for (auto* collider : o->getAll<platform::Collider>()) {
            if (!collider->enabled()) continue;
            if (collider->isTrigger) {
                trigger = true;
                continue;
            }
            auto f = footprintOf(*collider);
            if (!f) continue;
            auto [c0, r0] = view.toCell({f->minX, 0, f->maxZ});
            auto [c1, r1] = view.toCell({f->maxX, 0, f->minZ});
            for (int row = std::max(0, r0); row <= std::min(view.rows - 1, r1); ++row)
                for (int col = std::max(0, c0); col <= std::min(view.columns - 1, c1); ++col) {
                    if (f->round) {
                        Vec3 p = view.cellCentre(col, row);
                        float dx = p.x - f->centre.x, dz = p.z - f->centre.z;
                        if (dx * dx + dz * dz > f->radius * f->radius && !(col == (c0 + c1) / 2 && row == (r0 + r1) / 2))
                            continue;
                    }
                    grid.put(col, row, hint ? hint->glyph : kSolidGlyph, hint ? hint->style : kSolidStyle);
                }
            solidDrawn = true;
        }
        if (solidDrawn) continue;
        auto* look = o->get<platform::Renderer>();
        const bool visible = look && look->enabled() && look->visible;
        if (!hint && !trigger && visible && o->get<platform::NavMeshAgent>()) {
            // An animal that walks on its own: the first letter of its look.
            auto [col, row] = view.toCell(o->position());
            char32_t letter = look->texture.empty() ? U'a' : static_cast<char32_t>(std::tolower(static_cast<unsigned char>(look->texture[0])));
            grid.put(col, row, letter, kAnimalStyle);
            continue;
        }
        if (hint || (trigger && visible)) {
            auto [col, row] = view.toCell(o->position());
            grid.put(col, row, hint ? hint->glyph : kItemGlyph, hint ? hint->style : kItemStyle);
        }
    }

    for (Object* avatar : avatars) {
        if (avatar == local) continue;
        auto [col, row] = view.toCell(avatar->position());
        grid.put(col, row, avatarGlyph(*avatar), kAvatarStyle);
    }
    if (local) {
        auto [col, row] = view.toCell(local->position());
        Vec3 forward = local->forward();
        if (std::abs(forward.x) + std::abs(forward.z) > 1e-4f) {
            Facing facing = facingOf(forward);
            grid.put(col + facing.dx, row + facing.dy, facing.glyph, kFacingStyle);
        }
        grid.put(col, row, avatarGlyph(*local), kLocalAvatarStyle);
    }
}

void SceneRenderer::drawWidgets(Pass& pass) {
    CellGrid& grid = pass.grid;
    platform::Device& device = pass.device;

    std::vector<platform::Widget*> widgets;
    for (platform::Component* c : pass.scene.components())
        if (auto* w = dynamic_cast<platform::Widget*>(c); w && w->isActiveAndEnabled()) widgets.push_back(w);
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const platform::Widget* a, const platform::Widget* b) { return a->depth < b->depth; });

    // A button draws its own caption and picture; its other labels (a price) are drawn as they are.
    std::set<const platform::Label*> captions;
    std::vector<const Object*> buttonTrees;
    for (auto* w : widgets)
        if (auto* button = dynamic_cast<platform::Button*>(w)) {
            if (auto* caption = button->object().getInChildren<platform::Label>(true)) captions.insert(caption);
            buttonTrees.push_back(&button->object());
        }
    auto inButton = [&](const Object& o) {
        return std::any_of(buttonTrees.begin(), buttonTrees.end(), [&](const Object* b) { return insideTree(o, *b); });
    };

    // How many columns a widget's text needs: a label's text, a button's key and caption.
    auto textWidth = [&](const platform::Widget& w) {
        if (auto* label = dynamic_cast<const platform::Label*>(&w)) return static_cast<int>(decodeUtf8(label->text).size());
        if (auto* button = dynamic_cast<const platform::Button*>(&w)) {
            const std::string key = pass.options.keyHint ? pass.options.keyHint(*button) : std::string();
            const int keyWidth = key.empty() ? 0 : static_cast<int>(decodeUtf8(key).size()) + 3;  // "[k] "
            return keyWidth + static_cast<int>(decodeUtf8(shownCaption(*button)).size());
        }
        return 0;
    };
    auto leastWidth = [&](const platform::Widget& w) {
        auto* button = dynamic_cast<const platform::Button*>(&w);
        const std::string key = button && pass.options.keyHint ? pass.options.keyHint(*button) : std::string();
        return textWidth(w) - (key.empty() ? 0 : 2);  // "k caption" for "[k] caption"
    };
    EntryPlaces entries = placeListEntries(widgets, pass.canvas, captions, textWidth);
    std::vector<CellRect> buttonGaps;  // the blanks kept between the buttons of a spread row
    spreadButtonRows(widgets, pass.canvas, captions, textWidth, leastWidth, entries.areas, buttonGaps);
    for (const CellRect& gap : buttonGaps) grid.fill(gap, U' ', {});
    auto cellsOf = [&](const platform::Widget& w) {
        auto placed = entries.areas.find(&w);
        return placed != entries.areas.end() ? placed->second : pass.canvas.toCells(w.screenRect());
    };

    // Where the buttons sit, so that a tight one grows only into a free gap.
    std::vector<CellRect> buttonAreas;
    for (auto* w : widgets)
        if (dynamic_cast<platform::Button*>(w)) buttonAreas.push_back(cellsOf(*w));

    // Pictures whose names a number next to them takes as its word.
    std::set<const platform::Image*> namedPictures;
    for (auto* w : widgets)
        if (auto* label = dynamic_cast<platform::Label*>(w); label && isBareNumber(label->text))
            if (const platform::Image* picture = pictureOf(label->object())) namedPictures.insert(picture);

    // The description line stands out from the other labels.
    const platform::Label* description = nullptr;
    if (auto* screen = findByClass(device, "GameController"))
        if (Object* o = platform::readObject(*screen, "descriptionLabel")) description = o->get<platform::Label>();
    const Object* hint = client::developerHint(device);

    // The dialog box is its widgets; while it is open they sit in a frame that hides what lies under
    // it. Widgets the scene lays over the dialog (a page drawn on it) belong to it; the rest of the
    // screen lies behind it: drawn dim where it shows, and it takes no input.
    Object* dialogPanel = openDialogPanel(device);
    int dialogDepth = 0;
    CellRect frameArea;
    if (dialogPanel) {
        CellRect content, pictures;
        bool first = true;
        for (auto* w : widgets) {
            if (!insideTree(w->object(), *dialogPanel)) continue;
            // A button's caption is drawn by its button, at the button's depth.
            if (!dynamic_cast<platform::Label*>(w) || !captions.count(static_cast<platform::Label*>(w))) {
                dialogDepth = first ? w->depth : std::min(dialogDepth, w->depth);
                first = false;
            }
            CellRect r = pass.canvas.toCells(w->screenRect());
            if (dynamic_cast<platform::Image*>(w) && !isIcon(r)) pictures = unite(pictures, r);
            else content = unite(content, r);
        }
        // The frame keeps a cell of space around the dialog's texts and buttons and takes in its
        // pictures (the panel's background), which the frame then stands for.
        if (!content.empty()) content = {content.x - 1, content.y - 1, content.width + 2, content.height + 2};
        frameArea = unite(content, pictures);
        if (first) dialogPanel = nullptr;
    }
    // An opaque panel drawn over others (the journal, the player list) hides what it overlaps
    // whole: a button or a text partly under its edge would show a cut word beside it.
    struct Cover {
        CellRect area;
        std::size_t order;
        const Object* root;
    };
    std::vector<Cover> covers;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        auto* picture = dynamic_cast<platform::Image*>(widgets[i]);
        if (!picture) continue;
        const Object& o = picture->object();
        if (inButton(o) || o.compareTag(kJoystickTag) || (dialogPanel && insideTree(o, *dialogPanel))) continue;
        if (!onCanvas(picture->screenRect()) || !panelsInPlace(o) || widgetAlpha(o, picture->color.a) < 0.5f) continue;
        const CellRect area = cellsOf(*picture);
        if (!area.empty() && !isIcon(area)) covers.push_back({area, i, &o});
    }
    auto covered = [&](std::size_t order, const Object& o, const CellRect& area) {
        return std::any_of(covers.begin(), covers.end(), [&](const Cover& c) {
            return c.order > order && c.area.overlaps(area) && !insideTree(o, *c.root);
        });
    };

    bool dialogFramed = false;
    auto frameDialog = [&]() {
        grid.fill(frameArea, U' ', {});
        grid.frame(frameArea, kFrameStyle);
        dialogFramed = true;
    };

    for (std::size_t order = 0; order < widgets.size(); ++order) {
        platform::Widget* w = widgets[order];
        const Object& o = w->object();
        const platform::Rect canvasRect = w->screenRect();
        if (!onCanvas(canvasRect)) continue;  // moved off the screen by its panel
        // A panel on its way out has been put away: it takes no input, and gliding off across the
        // terminal's few rows it would cover the buttons that have come back in its place.
        if (!panelsInPlace(o)) continue;
        if (hint && insideTree(o, *hint)) continue;
        const bool inDialog = dialogPanel && insideTree(o, *dialogPanel);
        if (inDialog && !dialogFramed) frameDialog();
        CellRect area = cellsOf(*w);
        if (area.empty()) continue;  // an entry below the last row of its list
        bool behindDialog = dialogPanel && !inDialog && w->depth < dialogDepth;
        if (behindDialog && frameArea.overlaps(area)) continue;  // hidden by the dialog
        const bool isPanel = dynamic_cast<platform::Image*>(w) && !isIcon(area);
        if (!isPanel && covered(order, o, area)) continue;
        const bool takesInput = !behindDialog && panelsInPlace(o);

        // A widget that follows a world object (a name tag) sits just above it.
        if (auto* follow = o.get<platform::FollowTarget>(); follow && follow->enabled()) {
            if (!world_ || !follow->target || !follow->target->activeInHierarchy()) continue;
            auto [col, row] = world_->toCell(follow->target->position() + follow->worldOffset);
            area = {col, row - 1, 1, 1};  // centred on the object's column
        }

        if (auto* label = dynamic_cast<platform::Label*>(w)) {
            if (captions.count(label) || widgetAlpha(o, label->color.a) < 0.05f) continue;
            std::string_view text = label->text;
            if (auto* typing = o.get<platform::Typewriter>(); typing && typing->isActiveAndEnabled())
                text = utf8Prefix(text, typing->shown());
            Style style{textHue(label->color), Hue::Default, label->fontSize >= 32 ? kBold : kPlain};
            if (label == description) style.attrs |= kBold;
            if (o.get<platform::FollowTarget>()) style = kNameTagStyle;
            if (behindDialog) style.attrs = kDim;
            std::string shown(text);
            if (isBareNumber(shown))
                if (const platform::Image* picture = pictureOf(o)) shown = picture->sprite + " " + shown;
            auto lines = area.height > 1 ? wrapUtf8(shown, area.width)
                                         : std::vector<std::u32string>{decodeUtf8(shown)};
            if (entries.titles.count(label)) lines = {fitted(decodeUtf8(shown), area.width)};
            // A text of several lines over the map (the debug overlay) is a panel of its own.
            if (world_ && shown.find('\n') != std::string::npos) grid.fill(area, U' ', {});
            textBlock(grid, area, lines, label->alignment, style, world_.has_value());
        } else if (auto* button = dynamic_cast<platform::Button*>(w)) {
            if (widgetAlpha(o, 1) < 0.05f) continue;  // faded out: a phone shows nothing there
            const bool pressable = button->interactable && takesInput;
            const bool focused = pass.options.focused == w;
            Style style = focused ? kFocusStyle : (pressable ? kButtonStyle : kButtonDisabledStyle);
            const std::string caption = shownCaption(*button);
            std::string key = pass.options.keyHint && !behindDialog ? pass.options.keyHint(*button) : std::string();
            CellRect face = area;
            if (face.height < 2) {
                // A one-row button too narrow for its key and caption takes a cell or two of the
                // free gap beside it rather than cutting the word.
                const int need = static_cast<int>(decodeUtf8(key).size() + (key.empty() ? 0 : 1) + decodeUtf8(caption).size());
                auto free = [&](int column) {
                    return std::none_of(buttonAreas.begin(), buttonAreas.end(), [&](const CellRect& r) {
                        return r != area && r.contains(column, face.y);
                    });
                };
                for (int grown = 0; grown < 2 && face.width < need; ++grown) {
                    if (free(face.x + face.width)) face.width += 1;
                    else if (free(face.x - 1)) face = {face.x - 1, face.y, face.width + 1, face.height};
                    else break;
                }
            }
            grid.fill(face, U' ', style);
            drawButtonText(grid, face, key, caption, style);
            if (!behindDialog && panelsInPlace(o))
                hotspots_.push_back({platform::Ref<platform::Widget>(w), area, inDialog, pressable});
        } else if (auto* slider = dynamic_cast<platform::Slider*>(w)) {
            const bool focused = pass.options.focused == w;
            Style style{nearestHue(slider->color), Hue::Default, focused ? static_cast<std::uint8_t>(kBold | kReverse) : kBold};
            const int row = area.y + (area.height - 1) / 2;
            const int inner = std::max(1, area.width - 2);
            const int filled = static_cast<int>(std::lround(slider->value() * static_cast<float>(inner)));
            grid.put(area.x, row, U'[', kDimStyle);
            for (int i = 0; i < inner; ++i)
                grid.put(area.x + 1 + i, row, i < filled ? U'=' : U'-', i < filled ? style : kDimStyle);
            grid.put(area.x + 1 + inner, row, U']', kDimStyle);
            if (takesInput) hotspots_.push_back({platform::Ref<platform::Widget>(w), area, inDialog});
        } else if (auto* input = dynamic_cast<platform::TextInput*>(w)) {
            const bool focused = pass.options.focused == w;
            const bool typing = focused && pass.options.editing;
            const int row = area.y + (area.height - 1) / 2;
            const int inner = std::max(1, area.width - 2);
            std::u32string shown = decodeUtf8(input->text());
            Style style{Hue::Default, Hue::Default, static_cast<std::uint8_t>(kUnderline | (focused ? kBold : kPlain))};
            if (shown.empty() && !typing) {
                shown = decodeUtf8(input->placeholder);
                style.attrs |= kDim;
            }
            const auto room = static_cast<std::size_t>(std::max(0, typing ? inner - 1 : inner));  // a cell for the cursor
            if (shown.size() > room) {
                // Typed text shows its end, where the player is typing; a placeholder its start.
                if (input->text().empty()) shown.resize(room);
                else shown = shown.substr(shown.size() - room);
            }
            grid.put(area.x, row, U'[', focused ? kFocusStyle : kDimStyle);
            for (int i = 0; i < inner; ++i)
                grid.put(area.x + 1 + i, row, i < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(i)] : U' ', style);
            if (typing) grid.put(area.x + 1 + static_cast<int>(shown.size()), row, U'_', {Hue::Default, Hue::Default, kReverse});
            grid.put(area.x + 1 + inner, row, U']', focused ? kFocusStyle : kDimStyle);
            if (takesInput) hotspots_.push_back({platform::Ref<platform::Widget>(w), area, inDialog});
        } else if (auto* list = dynamic_cast<platform::TextList*>(w)) {
            // Newest line at the bottom; older lines scroll up and out of the rectangle.
            int row = area.y + area.height - 1;
            const auto& lines = list->lines();
            for (auto it = lines.rbegin(); it != lines.rend() && row >= area.y; ++it) {
                auto wrapped = wrapUtf8(it->text, area.width);
                for (auto line = wrapped.rbegin(); line != wrapped.rend() && row >= area.y; ++line, --row)
                    alignedText(grid, area, row, *line, platform::TextAlignment::Left, {textHue(it->color), Hue::Default, kPlain});
            }
        } else if (auto* image = dynamic_cast<platform::Image*>(w)) {
            const float alpha = widgetAlpha(o, image->color.a);
            if (alpha < 0.05f || inButton(o)) continue;
            if (inDialog && !isIcon(area)) continue;  // the frame is the panel
            if (o.compareTag(kJoystickTag)) {
                // The on-screen stick: a small mark where a thumb would go, the map seen around it.
                alignedText(grid, area, area.y + (area.height - 1) / 2, U"(+)", platform::TextAlignment::Center, kDimStyle);
                continue;
            }
            Style style{nearestHue(image->color), Hue::Default, kPlain};
            if (style.fg == Hue::White || style.fg == Hue::Black) style.fg = Hue::Default;
            if (isIcon(area)) {
                // An icon: its picture's name in round brackets (square ones are keys), unless a
                // number beside it already says it in words. One too narrow for the whole name is
                // left out: cut, a name reads as another word (the giver's "(give)").
                if (image->sprite.empty() || namedPictures.count(image)) continue;
                const std::u32string icon = U"(" + decodeUtf8(image->sprite) + U")";
                if (static_cast<int>(icon.size()) > area.width) continue;
                alignedText(grid, area, area.y + (area.height - 1) / 2, icon, platform::TextAlignment::Center, style);
            } else {
                // A panel: an opaque one hides what lies behind it; one tall enough has a frame.
                if (alpha >= 0.5f) {
                    grid.fill(area, U' ', {});
                    panels_.push_back(area);
                }
                if (area.height >= 3) grid.frame(area, {style.fg, Hue::Default, kDim});
            }
        }
        // Grids lay out their children, which draw themselves; other components draw nothing.
    }

    platform::Component* dialog = findByClass(device, "DialogBox");
    if (dialog && platform::readBool(*dialog, "isOpen").value_or(false) && !dialogFramed) {
        // An open dialog box with no widgets on screen yet: its texts, centred.
        std::vector<std::string> lines;
        for (std::string_view field : {"shownTitle", "shownSubtitle", "shownBody"})
            if (auto text = platform::readText(*dialog, field); text && !text->empty()) lines.push_back(*text);
        if (!lines.empty()) drawOverlayBox(grid, "", lines);
    }
}

// --- overlays ------------------------------------------------------------------------------------

namespace {
constexpr int kOverlayWidth = 72;  // columns of text in an overlay box, at most
}  // namespace

void drawOverlayBox(CellGrid& grid, std::string_view title, std::span<const std::string> lines) {
    const int maxInner = std::max(1, std::min(grid.width() - 4, kOverlayWidth));
    std::vector<std::u32string> wrapped;
    for (const auto& line : lines)
        for (auto& part : wrapUtf8(line, maxInner)) wrapped.push_back(std::move(part));
    int inner = static_cast<int>(decodeUtf8(title).size()) + 2;
    for (const auto& line : wrapped) inner = std::max(inner, static_cast<int>(line.size()));
    inner = std::min(inner, maxInner);
    const int height = std::min(grid.height(), static_cast<int>(wrapped.size()) + 2);
    CellRect box{(grid.width() - inner - 4) / 2, (grid.height() - height) / 2, inner + 4, height};
    grid.fill(box, U' ', {});
    grid.frame(box, kFrameStyle);
    if (!title.empty()) {
        std::u32string heading = U" ";
        heading.append(decodeUtf8(title)).append(U" ");
        alignedText(grid, box, box.y, heading, platform::TextAlignment::Center, kFrameStyle);
    }
    for (int i = 0; i < static_cast<int>(wrapped.size()) && i < height - 2; ++i)
        for (int x = 0; x < static_cast<int>(wrapped[static_cast<std::size_t>(i)].size()); ++x)
            grid.put(box.x + 2 + x, box.y + 1 + i, wrapped[static_cast<std::size_t>(i)][static_cast<std::size_t>(x)], {});
}

void drawTooSmall(CellGrid& grid, int neededColumns, int neededRows) {
    grid.clear();
    std::string sizes = "It needs ";
    sizes.append(std::to_string(neededColumns)).append(" x ").append(std::to_string(neededRows));
    sizes.append(", it has ").append(std::to_string(grid.width())).append(" x ").append(std::to_string(grid.height()));
    sizes.append(".");
    const std::string lines[] = {
        "The terminal is too small for Fernwild.",
        sizes,
        "Make the window bigger, or press Ctrl-C to quit.",
    };
    CellRect all{0, 0, grid.width(), grid.height()};
    std::vector<std::u32string> wrapped;
    for (const auto& line : lines)
        for (auto& part : wrapUtf8(line, grid.width())) wrapped.push_back(std::move(part));
    textBlock(grid, all, wrapped, platform::TextAlignment::Center, {Hue::Yellow, Hue::Default, kBold});
}

}  // namespace fw::client
