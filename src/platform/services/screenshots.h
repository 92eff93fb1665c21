#pragma once
// Saves the current screen into the device's picture gallery under an album name. The client that
// draws the screen supplies the frame.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/result.h"

namespace fw::platform {

struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom
};

class Screenshots {
public:
    virtual ~Screenshots() = default;
    // The client's way of producing the current screen; without one, a blank frame is saved.
    virtual void setFrameSource(std::function<Frame()> source) = 0;
    virtual Result<std::string> save(const std::string& album, const std::string& fileStem) = 0;
};

class RecordingScreenshots final : public Screenshots {
public:
    void setFrameSource(std::function<Frame()> source) override { source_ = std::move(source); }
    Result<std::string> save(const std::string& album, const std::string& fileStem) override {
        saved.push_back(album + "/" + fileStem);
        return saved.back();
    }
    std::vector<std::string> saved;

private:
    std::function<Frame()> source_;
};

}  // namespace fw::platform
