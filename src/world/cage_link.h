#pragma once
// What the world's guidance asks of the cages (the object "CageController"), which live above it:
// the cage chosen for the running rescue or feeding mission. The cages implement this.

#include "platform/engine/object.h"

namespace fw::game {

class CageLink {
public:
    virtual ~CageLink() = default;
    // The cage of the running rescue or feeding mission, or null.
    virtual platform::Object* activeCage() const = 0;

protected:
    CageLink() = default;
    CageLink(const CageLink&) = default;
    CageLink& operator=(const CageLink&) = default;
};

}  // namespace fw::game
