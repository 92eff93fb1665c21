/*
 * Registers the entry's whole network name under the name "fullName".
 */
#include "social/full_name.h"

namespace fw::game {

void FullName::describe(platform::Operations<FullName>& ops) { ops.field("fullName", &FullName::fullName); }

}  // namespace fw::game
