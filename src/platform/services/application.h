/*
 * Holds the platform kind and two flags, paused and quit requested, which callers set and read
 * back; setting them does nothing else here.
 */
#pragma once
// The application around the game: which platform it runs on, and quitting.

#include <string_view>

namespace fw::platform {

enum class PlatformKind { Android, IPhone, Windows };

std::string_view platformKindName(PlatformKind kind);

class Application {
public:
    explicit Application(PlatformKind kind = PlatformKind::Android) : kind_(kind) {}
    PlatformKind platform() const { return kind_; }
    void setPlatform(PlatformKind kind) { kind_ = kind; }
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    // Only records the request; no method clears it, so quitRequested() stays true from then on.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    PlatformKind kind_;
    bool paused_ = false;
    bool quitRequested_ = false;
};

}  // namespace fw::platform
