#pragma once
// The real terminal, through ncurses: puts a cell grid on screen and reads keys, clicks and resizes.
// Opening it switches the terminal to the game's mode; destroying it always gives the terminal back.

#include <memory>
#include <optional>

#include "fernwild/cell_grid.h"
#include "fernwild/input_map.h"
#include "platform/engine/result.h"

namespace fw::client {

class Terminal {
public:
    // Fails (with the reason) when standard input or output is not a terminal or ncurses cannot
    // start on it.
    static platform::Result<std::unique_ptr<Terminal>> open();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int columns() const;
    int rows() const;
    bool hasColours() const { return colours_; }

    void draw(const CellGrid& grid);
    // The next key, click or resize, waiting up to `timeoutMillis` (0: only what is there).
    std::optional<KeyEvent> poll(int timeoutMillis);

private:
    Terminal() = default;
    short pairFor(Style style);
    std::optional<KeyEvent> readKey(int timeoutMillis);

    bool colours_ = false;
    bool backgrounds_ = false;  // enough colour pairs for every foreground on every background
    bool open_ = false;
};

}  // namespace fw::client
