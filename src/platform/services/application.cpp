/*
 * Turns a platform kind into fixed lowercase text; a value outside the enum gives "android".
 */
#include "platform/services/application.h"

namespace fw::platform {

std::string_view platformKindName(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Android: return "android";
        case PlatformKind::IPhone: return "ios";
        case PlatformKind::Windows: return "windows";
    }
    return "android";
}

}  // namespace fw::platform
