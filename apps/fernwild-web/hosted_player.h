#pragma once
// One player of the web host: a device of its own, the page's input waiting for the next frame, and
// what the page has been sent so far, so each frame sends only what changed.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fernwild-web/page_messages.h"
#include "fernwild-web/screen_description.h"
#include "fernwild/local_device.h"
#include "fernwild/screen_keys.h"
#include "platform/engine/signal.h"

namespace fw::web {

class HostedPlayer {
public:
    explicit HostedPlayer(std::unique_ptr<client::LocalDevice> local);
    // The device's photos are drawn from this player's screen: it stays where it was made.
    HostedPlayer(const HostedPlayer&) = delete;
    HostedPlayer& operator=(const HostedPlayer&) = delete;

    platform::Device& device() { return local_->device(); }

    // A message from the page; it acts on the device at once or with the next frame.
    void receive(const PageMessage& message);
    // One frame of real time: the input in, the device advanced, one-frame keys let go.
    void frame(double seconds);
    // Seconds of play before the device's next fixed step, the step in which physics moves the animals.
    double untilFixedStep() const;
    // The screen described now, and what changed on it since the last patch (the whole screen
    // after `resend`); empty when nothing did. Taps go to the screen as last described, which is
    // what the page shows.
    Json patch();
    // The message that brings the page up to date (a patch of what changed), or none when nothing did.
    std::optional<std::string> pageUpdate();
    // A new page is on: the next patch describes everything.
    void resend() { page_.forget(); }
    bool quit() const;

private:
    void tap(float x, float y);
    // A key: the game's own, a button's, or Escape, which closes what is open and asks before the
    // game's Escape leaves the game.
    void press(std::string_view name);
    void escape();
    // The buttons on the screen as last described, by depth, as the keys see them.
    std::vector<client::ShownControl> shownButtons() const;
    // The entry of a widget on the screen as last described that takes input now, or null.
    const Json* shownWidget(int id) const;

    std::unique_ptr<client::LocalDevice> local_;
    ScreenDescriber describer_;
    PageCopy page_;  // the screen as last described, which the page has
    std::vector<platform::Touch> touches_;
    bool touchesChanged_ = false;
    std::vector<std::string> keys_;  // pressed for the next frame
    bool keyboardTold_ = false;
    int photos_ = 0;  // taken since the device started
    bool leaveAsked_ = false;  // the screen's `leave`: the question whether to leave the game
    platform::Connection sceneLoaded_;
};

}  // namespace fw::web
