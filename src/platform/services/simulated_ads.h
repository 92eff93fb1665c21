#pragma once
// A simulated rewarded video: it "plays" for a set time of game time and then answers with the
// result it was set to. The desktop game plays it for a few seconds; tests answer in the next frame.

#include <optional>
#include <vector>

#include "platform/services/ads.h"

namespace fw::platform {

class SimulatedAds final : public Ads {
public:
    explicit SimulatedAds(double playSeconds = 3.0) : playSeconds_(playSeconds) {}

    bool supported() const override { return supported_; }
    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement, std::function<void(AdResult)> done) override;
    void update(double gameSeconds) override;

    void setSupported(bool supported) { supported_ = supported; }
    void setReady(bool ready) { ready_ = ready; }
    void setResult(AdResult result) { result_ = result; }
    bool playing() const { return playing_.has_value(); }
    const std::vector<std::string>& shown() const { return shown_; }

private:
    struct Playing {
        double startedAt = -1;  // set at the first update after show()
        std::function<void(AdResult)> done;
    };
    bool answerDue(Playing& advert, double gameSeconds) const;

    double playSeconds_;
    bool supported_ = true;
    bool ready_ = true;
    AdResult result_ = AdResult::Finished;
    std::optional<Playing> playing_;
    // A refused show answers "failed" after the same play time, and never takes the place of the
    // advert that is playing: that one still owes its own answer.
    std::vector<Playing> refused_;
    std::vector<std::string> shown_;
};

}  // namespace fw::platform
