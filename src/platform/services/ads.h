#pragma once
// Rewarded video adverts: is a placement ready, show it, and its result.

#include <functional>
#include <string>

namespace fw::platform {

enum class AdResult { Finished, Skipped, Failed };

class Ads {
public:
    virtual ~Ads() = default;
    // Whether the advert service offers rewarded videos on this phone at all.
    virtual bool supported() const = 0;
    virtual bool isReady(const std::string& placement) const = 0;
    // Shows the advert; `done` is called later, from the frame, with how it ended.
    virtual void show(const std::string& placement, std::function<void(AdResult)> done) = 0;
    // Called once per frame by the device with the game time in seconds, to finish shown adverts.
    virtual void update(double gameSeconds) = 0;
};

}  // namespace fw::platform
