#include "platform/services/simulated_ads.h"

namespace fw::platform {

bool SimulatedAds::isReady(const std::string&) const { return ready_ && !playing_; }

void SimulatedAds::show(const std::string& placement, std::function<void(AdResult)> done) {
    shown_.push_back(placement);
    if (!ready_ || playing_) {
        // Nothing to show: the answer still comes from the frame, never from inside show().
        refused_.push_back(Playing{-1, std::move(done)});
        return;
    }
    playing_ = Playing{-1, std::move(done)};
}

// The video starts in the frame it was shown in; it answers in a later frame at the earliest.
bool SimulatedAds::answerDue(Playing& advert, double gameSeconds) const {
    if (advert.startedAt < 0) {
        advert.startedAt = gameSeconds;
        return false;
    }
    return gameSeconds - advert.startedAt + 1e-9 >= playSeconds_;
}

void SimulatedAds::update(double gameSeconds) {
    // Answers may show another advert: take the due ones out before calling them.
    std::vector<Playing> due;
    for (auto it = refused_.begin(); it != refused_.end();) {
        if (answerDue(*it, gameSeconds)) {
            due.push_back(std::move(*it));
            it = refused_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& refused : due)
        if (refused.done) refused.done(AdResult::Failed);
    if (!playing_ || !answerDue(*playing_, gameSeconds)) return;
    auto done = std::move(playing_->done);
    playing_.reset();
    if (done) done(result_);
}

}  // namespace fw::platform
