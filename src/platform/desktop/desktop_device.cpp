/*
 * Builds a Device from DesktopOptions. The profile is opened first, and a failure there ends the
 * work with its error before the device exists. Otherwise the profile and the desktop services go
 * into a DeviceParts, from which the Device is constructed. The log callback and the analytics
 * both need the finished Device, so they are tied to it afterwards.
 */
#include "platform/desktop/desktop_device.h"

#include <random>

#include "platform/services/desktop_services.h"
#include "platform/services/simulated_ads.h"
#include "platform/time/system_clock.h"
#include "platform/time/trusted_clock.h"

namespace fw::platform {

Result<std::unique_ptr<Device>> makeDesktopDevice(DesktopOptions options) {
    // The profile logs through the device, which does not exist yet when the file is opened.
    auto logTarget = std::make_shared<Device*>(nullptr);
    ProfileSettings settings;
    settings.profileName = options.profileName;
    settings.folder = options.profileFolder;
    // The callback shares ownership of the pointer slot, so the slot outlives this function. A
    // line that arrives before the slot is filled is dropped.
    settings.log = [logTarget](std::string_view line) {
        if (*logTarget) (*logTarget)->log().warning(line);
    };
    auto database = ProfileDatabase::open(std::move(settings));
    if (!database) return fail(database.error());
    std::filesystem::path folder = (*database)->folder();

    DeviceParts parts;
    parts.name = options.name;
    // A seed of 0 cannot be asked for as such: it always means a fresh draw.
    parts.seed = options.seed ? options.seed : std::random_device{}();
    parts.profile = std::move(database.value());
    parts.wallClock = std::make_unique<SystemWallClock>();
    auto boot = std::make_shared<SystemBootClock>();
    parts.keepAlive.push_back(boot);
    parts.makeTrustedClock = [boot](Device& d) -> std::unique_ptr<TrustedClock> {
        return std::make_unique<StoredTrustedClock>(d.wallClock(), *boot, d.encryptedPrefs());
    };
    // May be null; the Device constructor then puts a NoServiceRoomClient in its place.
    parts.room = std::move(options.room);
    parts.ads = std::make_unique<SimulatedAds>(options.advertSeconds);
    parts.screenshots = std::make_unique<FileScreenshots>();
    parts.browser = std::make_unique<SystemBrowser>();
    parts.platform = options.platform;

    // Analytics read the device's game time, so they are made once the device exists.
    auto device = std::make_unique<Device>(std::move(parts));
    *logTarget = device.get();
    // A plain pointer is enough for the callbacks below, because the device takes ownership of the
    // analytics holding them. Returning the unique_ptr moves only the pointer, so the Device keeps
    // its address.
    Device* d = device.get();
    auto analytics = std::make_unique<FileAnalytics>(folder, [d] { return static_cast<double>(d->time()); });
    analytics->onError = [d](const std::string& e) { d->log().warning(e); };
    device->setAnalytics(std::move(analytics));
    return device;
}

}  // namespace fw::platform
