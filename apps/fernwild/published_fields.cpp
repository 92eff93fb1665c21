/*
 * Passes a class name to the active scene's own search, and gives null when no scene is active.
 */
#include "fernwild/published_fields.h"

#include "platform/engine/scene.h"

namespace fw::client {

platform::Component* findByClass(platform::Device& device, std::string_view className) {
    platform::Scene* scene = device.activeScene();
    return scene ? scene->findComponentByClass(className) : nullptr;
}

}  // namespace fw::client
