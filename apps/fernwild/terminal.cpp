/*
 * Runs the game's screen and keyboard on ncurses. Opening prepares the terminal and its colour
 * pairs, drawing copies a cell grid to it, and polling turns ncurses input into key events.
 * ncurses keeps its screen in the global stdscr, so the other methods need an opening that
 * succeeded. The pair numbers set up on opening must agree with those computed for drawing.
 */
#include "fernwild/terminal.h"

#include <unistd.h>

#include <clocale>
#include <cwchar>

#ifndef NCURSES_WIDECHAR
// Must be defined before curses.h is included, or the wide-character calls used below may not be
// declared.
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

namespace fw::client {

namespace {

short cursesColour(Hue hue) {
    switch (hue) {
        // -1 stands for the terminal's own colour, which ncurses accepts in a pair only after
        // use_default_colors().
        case Hue::Default: return -1;
        case Hue::Black: return COLOR_BLACK;
        case Hue::Red: return COLOR_RED;
        case Hue::Green: return COLOR_GREEN;
        case Hue::Yellow: return COLOR_YELLOW;
        case Hue::Blue: return COLOR_BLUE;
        case Hue::Magenta: return COLOR_MAGENTA;
        case Hue::Cyan: return COLOR_CYAN;
        case Hue::White: return COLOR_WHITE;
    }
    return -1;
}

// Each flag is tested by itself, so bold and underline together give both attributes.
attr_t cursesAttributes(std::uint8_t attrs) {
    attr_t a = A_NORMAL;
    if (attrs & kBold) a |= A_BOLD;
    if (attrs & kDim) a |= A_DIM;
    if (attrs & kReverse) a |= A_REVERSE;
    if (attrs & kUnderline) a |= A_UNDERLINE;
    return a;
}

}  // namespace

platform::Result<std::unique_ptr<Terminal>> Terminal::open() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return platform::fail("fernwild plays in a terminal: standard input and output must be one");
    // Has to precede newterm: ncurses and wcwidth take the character encoding from the locale.
    std::setlocale(LC_ALL, "");
    // Escape alone is a key of the game: do not wait long for the rest of an escape sequence.
    set_escdelay(25);
    std::unique_ptr<Terminal> t(new Terminal());
    // newterm reports failure with null, where initscr would end the process, so the caller can be
    // told the reason.
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (!screen) return platform::fail("cannot start on this terminal (TERM is \"" + std::string(getenv("TERM") ? getenv("TERM") : "") + "\")");
    set_term(screen);
    // Set only once ncurses has started, so that an early return above does not make the
    // destructor call endwin().
    t->open_ = true;
    raw();  // Ctrl-C arrives as a key, so quitting always goes through the game's own way out
    noecho();
    // Enter then arrives as 13 instead of being translated to 10; readKey takes both.
    nonl();
    // Makes ncurses deliver arrows and other special keys as single KEY_ codes, which readKey
    // relies on.
    keypad(stdscr, TRUE);
    curs_set(0);
    mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr);
    // No waiting to join a press and release into a click: the press is reported at once.
    mouseinterval(0);
    if (has_colors()) {
        start_color();
        use_default_colors();
        t->colours_ = true;
        // Pair 0 is reserved by ncurses, so numbering starts at 1 and the count must exceed the
        // square. With 9 hues, pairs 1 to 81 need at least 82.
        t->backgrounds_ = COLOR_PAIRS > kHueCount * kHueCount;
        for (int fg = 0; fg < kHueCount; ++fg)
            for (int bg = 0; bg < (t->backgrounds_ ? kHueCount : 1); ++bg)
                init_pair(static_cast<short>(1 + fg * kHueCount + bg), cursesColour(static_cast<Hue>(fg)),
                          cursesColour(static_cast<Hue>(bg)));
    }
    return t;
}

Terminal::~Terminal() {
    if (open_) {
        curs_set(1);
        endwin();
    }
}

int Terminal::columns() const { return getmaxx(stdscr); }
int Terminal::rows() const { return getmaxy(stdscr); }

// Uses the numbering set up in open(): with 9 hues, foreground 2 on background 3 is 1 + 2 * 9 + 3
// = 22. Without colours it is pair 0, the default.
short Terminal::pairFor(Style style) {
    if (!colours_) return 0;
    const int bg = backgrounds_ ? static_cast<int>(style.bg) : 0;
    return static_cast<short>(1 + static_cast<int>(style.fg) * kHueCount + bg);
}

void Terminal::draw(const CellGrid& grid) {
    // The terminal may have been resized since the grid was made, so only the part both share is
    // drawn.
    const int w = std::min(grid.width(), columns()), h = std::min(grid.height(), rows());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Cell& cell = grid.at(x, y);
            wchar_t text[2] = {static_cast<wchar_t>(cell.ch), L'\0'};
            if (wcwidth(text[0]) != 1) text[0] = L'?';  // wide and zero-width characters would break the rows
            cchar_t cc;
            std::uint8_t attrs = cell.style.attrs;
            // Without background colours, a coloured background shows as reverse video.
            if (!backgrounds_ && cell.style.bg != Hue::Default) attrs |= kReverse;
            setcchar(&cc, text, cursesAttributes(attrs), pairFor(cell.style), nullptr);
            mvwadd_wch(stdscr, y, x, &cc);  // the bottom-right cell reports an error but is drawn
        }
    // ncurses compares with what it last sent, so redrawing the whole grid sends only the changes.
    wnoutrefresh(stdscr);
    doupdate();
}

std::optional<KeyEvent> Terminal::poll(int timeoutMillis) {
    auto event = readKey(timeoutMillis);
    if (!event || event->key != Key::Escape) return event;
    // An Alt-combination arrives as Escape with its key right behind it.
    return readAfterEscape(readKey(0));
}

std::optional<KeyEvent> Terminal::readKey(int timeoutMillis) {
    wtimeout(stdscr, timeoutMillis);
    wint_t ch = 0;
    int kind = wget_wch(stdscr, &ch);
    if (kind == ERR) return std::nullopt;
    // The return value, not the number, separates keys from characters: 258 is KEY_DOWN as a key
    // code but the letter U+0102 as a character.
    if (kind == KEY_CODE_YES) {
        switch (ch) {
            case KEY_UP: return KeyEvent::special(Key::Up);
            case KEY_DOWN: return KeyEvent::special(Key::Down);
            case KEY_LEFT: return KeyEvent::special(Key::Left);
            case KEY_RIGHT: return KeyEvent::special(Key::Right);
            case KEY_ENTER: return KeyEvent::special(Key::Enter);
            case KEY_BTAB: return KeyEvent::special(Key::BackTab);
            case KEY_BACKSPACE: return KeyEvent::special(Key::Backspace);
            case KEY_RESIZE: return KeyEvent::special(Key::Resize);
            case KEY_MOUSE: {
                MEVENT m;
                // getmouse also takes the event off the queue; anything but the left button yields
                // no event.
                if (getmouse(&m) == OK && (m.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))) return KeyEvent::click(m.x, m.y);
                return std::nullopt;
            }
            default: return std::nullopt;
        }
    }
    switch (ch) {
        case 3:
        case 17: return KeyEvent::special(Key::Interrupt);  // Ctrl-C, Ctrl-Q
        case 9: return KeyEvent::special(Key::Tab);
        case 10:
        case 13: return KeyEvent::special(Key::Enter);
        case 8:
        case 127: return KeyEvent::special(Key::Backspace);
        case 27: return KeyEvent::special(Key::Escape);
        default: break;
    }
    // Control characters not handled above are dropped, so they never reach the game as text.
    if (ch < 0x20) return std::nullopt;
    return KeyEvent::character(static_cast<char32_t>(ch));
}

}  // namespace fw::client
