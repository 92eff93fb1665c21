#include "platform/services/simulated_ads.h"

namespace fw::platform {

bool SimulatedAds::isReady(const std::string&) const { return ready_ && !playing_; }

void SimulatedAds::show(const std::string& placement, std::function<void(AdResult)> done) {
    shown_.push_back(placement);
    if (!ready_ || playing_) {
        // Nothing to show: the answer still comes from the frame, never from inside show().
        playing_ = Playing{-1, [done = std::move(done)](AdResult) { done(AdResult::Failed); }};
        return;
    }
    playing_ = Playing{-1, std::move(done)};
}

void SimulatedAds::update(double gameSeconds) {
    if (!playing_) return;
    if (playing_->startedAt < 0) {
        // The video starts in the frame it was shown in; it answers in a later frame at the earliest.
        playing_->startedAt = gameSeconds;
        return;
    }
    if (gameSeconds - playing_->startedAt + 1e-9 < playSeconds_) return;
    auto done = std::move(playing_->done);
    playing_.reset();
    if (done) done(result_);
}

}  // namespace fw::platform
