#pragma once
// Opens a link in the system browser.

#include <string>
#include <vector>

namespace fw::platform {

class Browser {
public:
    virtual ~Browser() = default;
    // Opens http and https links only; anything else is refused and returns false.
    virtual bool open(const std::string& url) = 0;
};

class RecordingBrowser final : public Browser {
public:
    bool open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

}  // namespace fw::platform
