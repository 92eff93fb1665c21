#pragma once
// Two small scene pieces of the wallet: AdController hides the object it is given as soon as it is
// created; DailyBonus holds the seven day objects of a daily bonus and a Claim button operation that
// gives nothing.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace fw::game {

class AdController : public platform::Behaviour<AdController> {
public:
    FW_COMPONENT(AdController)
    static void describe(platform::Operations<AdController>& ops);

    platform::Ref<platform::Object> hiddenObject;

    void awake() override;
};

class DailyBonus : public platform::Behaviour<DailyBonus> {
public:
    FW_COMPONENT(DailyBonus)
    static void describe(platform::Operations<DailyBonus>& ops);

    static constexpr int kDays = 7;
    std::vector<platform::Ref<platform::Object>> days;  // one object per day of the week

    // The bonus is not given in this game: a button bound here has no effect.
    void Claim() {}
};

}  // namespace fw::game
