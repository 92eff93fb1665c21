/*
 * Turns player actions and passing time into widget state. Clicks, slider moves and text changes
 * run lists of bindings through runBinding, which calls operations by name on other objects.
 * AlphaTween, Typewriter and PanelAnimation advance by the device's delta time in update() and
 * draw nothing: they leave an alpha, a count or an offset to be read. Panel offsets reach widgets
 * through screenRect.
 */
#include "platform/engine/ui.h"

#include <algorithm>

#include "platform/engine/device.h"
#include "platform/engine/text.h"
#include "platform/engine/object.h"

namespace fw::platform {

Rect Widget::screenRect() const {
    Rect r = rect;
    // Starts at the widget's own object, so a panel on it counts too, and nested panels add up.
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* panel = o->get<PanelAnimation>()) {
            Vec2 off = panel->offset();
            r.x += off.x;
            r.y += off.y;
        }
    return r;
}

namespace {
// A template, so that the shared field is described on each concrete widget's own Operations type.
template <typename W>
void describeWidget(Operations<W>& ops) {
    ops.field("depth", &W::depth);
}
}  // namespace

void Label::describe(Operations<Label>& ops) {
    describeWidget(ops);
    ops.field("text", &Label::text);
    ops.field("fontSize", &Label::fontSize);
}

void Image::describe(Operations<Image>& ops) {
    describeWidget(ops);
    ops.field("sprite", &Image::sprite);
}

bool runBinding(Device& device, const Binding& binding, const Value* value) {
    if (!binding.target) {
        device.log().error("A binding of " + binding.operation + " has no target.");
        return false;
    }
    // Works on a copy, so the appended value does not stay in the binding. Stored args of {1} and
    // a slider value of 0.5 arrive as {1, 0.5}.
    Values args = binding.args;
    if (binding.passValue && value) args.push_back(*value);
    // With no component named, success means that sendMessage returned more than zero; a zero
    // count is not logged here.
    if (binding.component.empty()) return binding.target->sendMessage(binding.operation, args) > 0;
    Component* c = binding.target->getByClass(binding.component);
    if (!c) {
        device.log().error("A binding of " + binding.component + "." + binding.operation + " found no " +
                           binding.component + " on " + binding.target->name());
        return false;
    }
    return device.call(*c, binding.operation, args) == CallStatus::Ok;
}

void Button::describe(Operations<Button>& ops) {
    describeWidget(ops);
    ops.field("interactable", &Button::interactable);
    ops.field("hotkey", &Button::hotkey);
}

void Button::bind(Ref<Object> target, std::string component, std::string operation, Values args) {
    // The final false is passValue: a click has no value to append.
    onClick.push_back({std::move(target), std::move(component), std::move(operation), std::move(args), false});
}

bool Button::click() {
    if (!isActiveAndEnabled() || !interactable) return false;
    // A binding may destroy or disable the button: run from a copy.
    auto bindings = onClick;
    // Fetched before the loop, because a binding may destroy the button and device() could then no
    // longer be called on it.
    Device& d = device();
    d.input().noteActivity();
    for (const auto& b : bindings) runBinding(d, b);
    // True means the click was accepted; the results of the bindings are not looked at.
    return true;
}

std::string Button::caption() const {
    if (auto* label = object().getInChildren<Label>(true)) return label->text;
    return {};
}

void Slider::describe(Operations<Slider>& ops) { describeWidget(ops); }

void Slider::setValue(float v) {
    // Clamped before the comparison, so setting 1.5 on a slider already at 1 runs nothing.
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == value_) return;
    value_ = v;
    // Looping over a copy lets a binding change onChange while it runs.
    auto bindings = onChange;
    Value arg(v);
    for (const auto& b : bindings) runBinding(device(), b, &arg);
}

void Slider::setValueWithoutNotify(float v) { value_ = std::clamp(v, 0.0f, 1.0f); }

void TextInput::describe(Operations<TextInput>& ops) {
    describeWidget(ops);
    ops.field("characterLimit", &TextInput::characterLimit);
    ops.field("placeholder", &TextInput::placeholder);
}

void TextInput::setText(std::string text) {
    // The limit counts UTF-8 characters, not bytes. Unlike Slider::setValue, the bindings run even
    // when the text is unchanged.
    if (characterLimit > 0) text = std::string(firstCharacters(text, static_cast<std::size_t>(characterLimit)));
    text_ = std::move(text);
    device().input().noteActivity();
    auto bindings = onChange;
    Value arg(text_);
    for (const auto& b : bindings) runBinding(device(), b, &arg);
}

void TextInput::submit() {
    auto bindings = onSubmit;
    Value arg(text_);
    for (const auto& b : bindings) runBinding(device(), b, &arg);
}

void Grid::describe(Operations<Grid>& ops) {
    describeWidget(ops);
    ops.field("cellWidth", &Grid::cellWidth);
    ops.field("cellHeight", &Grid::cellHeight);
    ops.field("columns", &Grid::columns);
}

void Grid::reposition() {
    int i = 0;
    // At least one column, since the index is divided by this below.
    int cols = std::max(1, columns);
    for (std::size_t c = 0; c < object().childCount(); ++c) {
        Object* child = object().child(c);
        // Skipped before the index advances, so inactive children leave no gap.
        if (!child->activeSelf()) continue;
        float x = rect.x + static_cast<float>(i % cols) * cellWidth;
        // Rows fill downwards from the top edge, as y points up and a rect starts at its bottom.
        // With y 0, height 100, cellHeight 40 and 2 columns, the third child (i = 2) is in the
        // second row at y = 100 - 2 * 40 = 20.
        float y = rect.y + rect.height - static_cast<float>(i / cols + 1) * cellHeight;
        for (auto* w : child->getAll<Widget>()) {
            w->rect.x = x;
            w->rect.y = y;
            // Only a zero size is filled in, so a widget keeps a size it already has, including
            // one from an earlier layout.
            if (w->rect.width == 0) w->rect.width = cellWidth;
            if (w->rect.height == 0) w->rect.height = cellHeight;
        }
        ++i;
    }
}

void AlphaTween::describe(Operations<AlphaTween>& ops) {
    ops.field("from", &AlphaTween::from);
    ops.field("to", &AlphaTween::to);
    ops.field("duration", &AlphaTween::duration);
    ops.bind("PlayForward", &AlphaTween::playForward);
    ops.bind("PlayReverse", &AlphaTween::playReverse);
}

void AlphaTween::onEnable() { alpha = reverse_ ? to : from; }

void AlphaTween::playForward() {
    reverse_ = false;
    elapsed_ = 0;
    alpha = from;
}

void AlphaTween::playReverse() {
    reverse_ = true;
    elapsed_ = 0;
    alpha = to;
}

void AlphaTween::update() {
    if (elapsed_ >= duration) return;
    elapsed_ = std::min(duration, elapsed_ + device().deltaTime());
    float t = duration > 0 ? elapsed_ / duration : 1;
    // Going from 1 to 0 over 2 seconds, 0.5 seconds gives t = 0.25 and alpha 0.75; in reverse, the
    // same moment gives 0.25.
    alpha = reverse_ ? to + (from - to) * t : from + (to - from) * t;
}

void Typewriter::describe(Operations<Typewriter>& ops) {
    ops.field("charsPerSecond", &Typewriter::charsPerSecond);
    ops.bind("Restart", &Typewriter::restart);
    ops.bind("Finish", &Typewriter::finish);
}

namespace {
const std::string* typedText(const Object& o) {
    if (auto* label = o.get<Label>()) return &label->text;
    return nullptr;
}
}  // namespace

void Typewriter::onEnable() { restart(); }

void Typewriter::restart() {
    shown_ = 0;
    elapsed_ = 0;
    // Remembers the text being typed; otherwise update() would see a change and restart every
    // time.
    if (auto* t = typedText(object())) lastText_ = *t;
}

void Typewriter::finish() {
    if (auto* t = typedText(object())) shown_ = t->size();
}

bool Typewriter::finished() const {
    auto* t = typedText(object());
    // Without a label there is nothing to type, which counts as finished.
    return !t || shown_ >= t->size();
}

void Typewriter::update() {
    const std::string* t = typedText(object());
    if (!t) return;
    if (*t != lastText_) restart();  // a new text types from its start
    if (shown_ >= t->size()) return;
    elapsed_ += device().deltaTime();
    // Derived from the total time rather than added up per frame, so fractions are not lost: 0.5
    // seconds at 40 per second gives 20.
    shown_ = std::min(t->size(), static_cast<std::size_t>(elapsed_ * charsPerSecond));
}

void FollowTarget::describe(Operations<FollowTarget>& ops) {
    ops.field("target", &FollowTarget::target);
    ops.field("worldOffset", &FollowTarget::worldOffset);
}

void TextList::describe(Operations<TextList>& ops) { describeWidget(ops); }

void TextList::add(std::string text, Color color) {
    // New lines go to the back, so the front is the oldest: the limit here and the expiry in
    // update() both remove from that end.
    lines_.push_back({std::move(text), color, device().time()});
    while (lines_.size() > maxLines) lines_.pop_front();
}

void TextList::update() {
    float now = device().time();
    while (!lines_.empty() && now - lines_.front().addedAt > lineLife) lines_.pop_front();
}

void PanelAnimation::describe(Operations<PanelAnimation>& ops) {
    ops.field("inSeconds", &PanelAnimation::inSeconds);
    ops.field("outSeconds", &PanelAnimation::outSeconds);
    ops.bind("PlayIn", &PanelAnimation::playIn);
    ops.bind("PlayOut", &PanelAnimation::playOut);
}

void PanelAnimation::playIn() {
    ++inCount_;
    state_ = PanelState::MovingIn;
    // An inactive panel starts from fully out. An active one keeps its progress, so reversing a
    // movement halfway does not make it jump.
    if (!object().activeSelf()) {
        progress_ = 0;
        object().setActive(true);
    }
    if (inSeconds <= 0) setIn();
}

void PanelAnimation::playOut() {
    // Counts every request, even one made when the panel is already out.
    ++outCount_;
    if (state_ == PanelState::Out) return;
    state_ = PanelState::MovingOut;
    if (outSeconds <= 0) setOut();
}

void PanelAnimation::setIn() {
    state_ = PanelState::In;
    progress_ = 1;
    if (!object().activeSelf()) object().setActive(true);
}

void PanelAnimation::setOut() {
    // State and progress are stored before the deactivation, so code that runs during setActive
    // already sees the panel as out.
    state_ = PanelState::Out;
    progress_ = 0;
    object().setActive(false);
}

Vec2 PanelAnimation::offset() const {
    // With progress 0.25 and an outOffset of (0, -720), t is 0.75 and the panel sits 540 below its
    // place.
    float t = 1 - progress_;
    return {outOffset.x * t, outOffset.y * t};
}

void PanelAnimation::update() {
    float dt = device().deltaTime();
    if (state_ == PanelState::MovingIn) {
        progress_ = std::min(1.0f, progress_ + (inSeconds > 0 ? dt / inSeconds : 1));
        if (progress_ >= 1) state_ = PanelState::In;
    } else if (state_ == PanelState::MovingOut) {
        progress_ = std::max(0.0f, progress_ - (outSeconds > 0 ? dt / outSeconds : 1));
        // Ends through setOut so that the object is also deactivated; arriving in needs only the
        // state change, as playIn has already activated it.
        if (progress_ <= 0) setOut();
    }
}

}  // namespace fw::platform
