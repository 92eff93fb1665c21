#pragma once
// Small helpers every scene builder uses to lay widgets out on the 1280 x 720 canvas: a widget on an
// object, a label, a picture, and a button with its caption as child 0.

#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"

namespace fw::game {

template <typename W>
W& addWidget(platform::Object& object, platform::Rect rect, int depth) {
    W& w = object.add<W>();
    w.rect = rect;
    w.depth = depth;
    return w;
}

inline platform::Label& buildLabel(platform::Scene& scene, std::string name, platform::Object* parent,
                                   platform::Rect rect, std::string_view text, int fontSize, int depth,
                                   platform::TextAlignment alignment = platform::TextAlignment::Center) {
    platform::Object& o = scene.create(std::move(name), parent);
    auto& label = addWidget<platform::Label>(o, rect, depth);
    label.text = std::string(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    return label;
}

inline platform::Image& buildImage(platform::Scene& scene, std::string name, platform::Object* parent,
                                   platform::Rect rect, std::string_view sprite, int depth) {
    platform::Object& o = scene.create(std::move(name), parent);
    auto& image = addWidget<platform::Image>(o, rect, depth);
    image.sprite = std::string(sprite);
    return image;
}

// The caption is child 0, named "Caption", drawn just above the button.
inline platform::Button& buildButton(platform::Scene& scene, std::string name, platform::Object* parent,
                                     platform::Rect rect, std::string_view caption, int depth,
                                     int captionSize = 24) {
    platform::Object& o = scene.create(std::move(name), parent);
    auto& button = addWidget<platform::Button>(o, rect, depth);
    buildLabel(scene, "Caption", &o, rect, caption, captionSize, depth + 1);
    return button;
}

}  // namespace fw::game
