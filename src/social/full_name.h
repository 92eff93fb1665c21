#pragma once
// On the name label of every list entry (players, friends, requests, chat partners): the entry's
// whole network name, while the label shows only the display name. The entry's buttons read it.

#include <string>

#include "platform/engine/component.h"

namespace fw::game {

class FullName : public platform::Behaviour<FullName> {
public:
    FW_COMPONENT(FullName)
    static void describe(platform::Operations<FullName>& ops);

    std::string fullName;
};

}  // namespace fw::game
