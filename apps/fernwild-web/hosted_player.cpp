#include "fernwild-web/hosted_player.h"

#include <algorithm>

#include "fernwild-web/photo.h"
#include "fernwild/screen_reading.h"

namespace fw::web {

HostedPlayer::HostedPlayer(std::unique_ptr<client::LocalDevice> local) : local_(std::move(local)) {
    // A photo is the island as the page shows it, saved to the gallery; the page hears of it through
    // the screen's photo count and offers the child its own copy.
    local_->device().screenshots().setFrameSource([this] {
        ++photos_;
        return drawPhoto(describer_.describeWhole(local_->device()));
    });
}

bool HostedPlayer::quit() const { return local_->device().application().quitRequested(); }

const Json* HostedPlayer::shownWidget(int id) const {
    const Json& shown = page_.screen();
    auto widgets = shown.find("widgets");
    if (widgets == shown.end()) return nullptr;
    auto it = widgets->find(std::to_string(id));
    if (it == widgets->end() || !it->value("in", false)) return nullptr;
    return &*it;
}

void HostedPlayer::receive(const PageMessage& message) {
    platform::Device& device = local_->device();
    if (auto* t = std::get_if<Touches>(&message)) {
        touches_ = t->touches;
        touchesChanged_ = true;
    } else if (auto* tap = std::get_if<Tap>(&message)) {
        this->tap(tap->x, tap->y);
    } else if (auto* axes = std::get_if<Axes>(&message)) {
        // The first walk by keys tells the world screen the player is at a keyboard.
        if (!keyboardTold_ && (axes->horizontal != 0 || axes->vertical != 0)) {
            client::tellWorldScreen(device, "EnableKeyboard");
            keyboardTold_ = true;
        }
        client::tellWorldScreen(device, "ResetIdleTimer");
        device.input().setAxis("Horizontal", axes->horizontal);
        device.input().setAxis("Vertical", axes->vertical);
    } else if (auto* key = std::get_if<GameKey>(&message)) {
        client::tellWorldScreen(device, "ResetIdleTimer");
        keys_.push_back(key->name);
    } else if (auto* typed = std::get_if<TypedText>(&message)) {
        const Json* entry = shownWidget(typed->widget);
        auto* input = entry ? dynamic_cast<platform::TextInput*>(describer_.widget(typed->widget)) : nullptr;
        if (!input) return;  // gone from the screen since the page drew it
        if (input->text() != typed->text) input->setText(typed->text);
        if (typed->submit) input->submit();
    } else if (auto* slider = std::get_if<SliderValue>(&message)) {
        const Json* entry = shownWidget(slider->widget);
        if (auto* s = entry ? dynamic_cast<platform::Slider*>(describer_.widget(slider->widget)) : nullptr) s->setValue(slider->value);
    }
}

void HostedPlayer::tap(float x, float y) {
    // The topmost button or slider under the finger presses; one that takes no input now (behind
    // the dialog, on a panel on its way out) swallows the tap, as on a phone.
    const Json& shown = page_.screen();
    auto widgets = shown.find("widgets");
    if (widgets == shown.end()) return;
    const Json* best = nullptr;
    int bestId = 0;
    for (auto it = widgets->begin(); it != widgets->end(); ++it) {
        const std::string kind = it->value("k", "");
        if (kind != "button" && kind != "slider") continue;
        if (it->contains("follow") || it->value("a", 1.0) < 0.05) continue;
        const auto& r = (*it)["r"];
        const float rx = r[0], ry = r[1], rw = r[2], rh = r[3];
        if (x < rx || x > rx + rw || y < ry || y > ry + rh) continue;
        if (!best || (*it)["z"].get<int>() > (*best)["z"].get<int>()) {
            best = &*it;
            bestId = std::stoi(it.key());
        }
    }
    if (!best || !best->value("in", false)) return;
    platform::Widget* w = describer_.widget(bestId);
    if (auto* button = dynamic_cast<platform::Button*>(w)) {
        button->click();
    } else if (auto* slider = dynamic_cast<platform::Slider*>(w)) {
        const auto& r = (*best)["r"];
        const float width = r[2];
        slider->setValue(width > 0 ? std::clamp((x - r[0].get<float>()) / width, 0.0f, 1.0f) : 0.0f);
    }
}

void HostedPlayer::frame(double seconds) {
    platform::Device& device = local_->device();
    if (touchesChanged_) {
        device.input().setTouches(touches_);
        touchesChanged_ = false;
        // A finger that lifted is gone after this frame; one that stays is still there.
        std::erase_if(touches_, [](const platform::Touch& t) { return t.phase == platform::TouchPhase::Ended; });
        for (auto& t : touches_) t.phase = platform::TouchPhase::Stationary;
    } else {
        device.input().setTouches(touches_);
    }
    for (const auto& key : keys_) device.input().pressKey(key);
    local_->advance(seconds);
    for (const auto& key : keys_) device.input().releaseKey(key);
    keys_.clear();
}

Json HostedPlayer::patch() {
    // The screen is described only for a page that takes it: a page still busy with the last
    // update, or none at all, costs nothing.
    Json screen = describer_.describe(local_->device());
    if (photos_ > 0) screen["photo"] = photos_;
    return page_.update(std::move(screen), describer_);
}

std::optional<std::string> HostedPlayer::pageUpdate() {
    Json changes = patch();
    if (changes.empty()) return std::nullopt;
    return Json{{"t", "frame"}, {"p", std::move(changes)}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace fw::web
