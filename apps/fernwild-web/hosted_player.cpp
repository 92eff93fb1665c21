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
    // The question to leave belongs to the screen it was asked on.
    sceneLoaded_ = local_->device().sceneLoaded().connect([this](const std::string&) { leaveAsked_ = false; });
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
    } else if (auto* key = std::get_if<PageKey>(&message)) {
        client::tellWorldScreen(device, "ResetIdleTimer");
        press(key->name);
    } else if (auto* answer = std::get_if<LeaveAnswer>(&message)) {
        // Leaving is the game's own Escape, pressed only when the player said yes to the question.
        if (leaveAsked_ && answer->leave) keys_.emplace_back(client::kBackKey);
        leaveAsked_ = false;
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

void HostedPlayer::press(std::string_view name) {
    // The question to leave is what is open: a key takes it away, Escape as its "no".
    if (leaveAsked_) {
        leaveAsked_ = false;
        return;
    }
    if (name == client::kBackKey) {
        escape();
        return;
    }
    const client::CharacterKey* key = name.size() == 1 ? client::lookupCharacterKey(static_cast<unsigned char>(name[0])) : nullptr;
    if (!key) return;
    if (key->kind == client::CharacterKey::Kind::GameKey) keys_.emplace_back(key->name);
    else if (auto* button = client::buttonFor(*key, shownButtons())) button->click();
}

void HostedPlayer::escape() {
    const client::EscapeAction action = client::escapeAction(local_->device(), shownButtons());
    switch (action.kind) {
        case client::EscapeAction::Kind::Close: action.close->click(); break;
        case client::EscapeAction::Kind::Wait: break;
        case client::EscapeAction::Kind::AskToLeave: leaveAsked_ = true; break;
    }
}

std::vector<client::ShownControl> HostedPlayer::shownButtons() const {
    std::vector<std::pair<int, client::ShownControl>> byDepth;
    const Json& shown = page_.screen();
    if (auto widgets = shown.find("widgets"); widgets != shown.end()) {
        for (auto it = widgets->begin(); it != widgets->end(); ++it) {
            if (it->value("k", "") != "button") continue;
            platform::Widget* w = describer_.widget(std::stoi(it.key()));
            if (!w) continue;
            // As a finger finds it: not behind the dialog or on a panel on its way out, not faded
            // away, and not drawn disabled.
            const bool pressable = it->value("in", false) && it->value("on", true) && it->value("a", 1.0) >= 0.05;
            byDepth.push_back({(*it)["z"].get<int>(), {platform::Ref<platform::Widget>(w), pressable, it->value("dlg", false)}});
        }
    }
    std::ranges::sort(byDepth, {}, &std::pair<int, client::ShownControl>::first);
    std::vector<client::ShownControl> out;
    out.reserve(byDepth.size());
    for (auto& [z, control] : byDepth) out.push_back(std::move(control));
    return out;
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

double HostedPlayer::untilFixedStep() const {
    return static_cast<double>(local_->device().microsToFixedStep()) / 1e6;
}

Json HostedPlayer::patch() {
    // The screen is described only for a page that takes it: a page still busy with the last
    // update, or none at all, costs nothing.
    Json screen = describer_.describe(local_->device());
    if (photos_ > 0) screen["photo"] = photos_;
    if (leaveAsked_) screen["leave"] = true;
    return page_.update(std::move(screen), describer_);
}

std::optional<std::string> HostedPlayer::pageUpdate() {
    Json changes = patch();
    if (changes.empty()) return std::nullopt;
    return Json{{"t", "frame"}, {"p", std::move(changes)}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace fw::web
