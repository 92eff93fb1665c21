#pragma once
// The desktop's real services: analytics appended as JSON lines to the profile's folder, screenshots
// saved as JPEG files in the user's pictures folder, and links opened in the system browser.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/services/analytics.h"
#include "platform/services/browser.h"
#include "platform/services/screenshots.h"

namespace fw::platform {

// One JSON object per line in <folder>/analytics.jsonl: {"time": ..., "event": ..., "fields": {...}}.
class FileAnalytics final : public Analytics {
public:
    FileAnalytics(std::filesystem::path folder, std::function<double()> clock);
    void event(const std::string& name, const std::map<std::string, std::string>& fields = {}) override;
    void achievement(const std::string& name) override;
    const std::filesystem::path& file() const { return file_; }
    // Fires with an error text when a line could not be written.
    std::function<void(const std::string&)> onError;

private:
    void append(const std::string& kind, const std::string& name, const std::map<std::string, std::string>& fields);
    std::filesystem::path file_;
    std::function<double()> clock_;
};

// Writes the client's frame as <pictures>/<album>/<stem>.jpg. The pictures folder is
// $XDG_PICTURES_DIR, else ~/Pictures. Album and stem are single names: no separators, no "..".
class FileScreenshots final : public Screenshots {
public:
    explicit FileScreenshots(std::filesystem::path picturesFolder = {});
    void setFrameSource(std::function<Frame()> source) override { source_ = std::move(source); }
    Result<std::string> save(const std::string& album, const std::string& fileStem) override;
    static std::filesystem::path defaultPicturesFolder();

private:
    std::filesystem::path folder_;
    std::function<Frame()> source_;
};

// Encodes an RGB frame as a baseline JPEG.
Result<std::string> encodeJpeg(const Frame& frame, int quality = 90);

// Opens http and https links with xdg-open, through an argument vector (never a shell).
class SystemBrowser final : public Browser {
public:
    bool open(const std::string& url) override;
    // Whether a link is one the game may open: http or https, no blanks or control characters.
    static bool acceptable(const std::string& url);
};

}  // namespace fw::platform
