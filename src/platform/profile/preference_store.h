#pragma once
// PreferenceStore: one half of the player profile, a flat map from a case-sensitive key to a 32-bit
// integer or a text. An absent integer reads as 0 and an absent text as "".

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace fw::platform {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual std::string getText(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual void setText(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;
};

// A store that lives only in memory, for unit tests.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        if (auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
        return fallback;
    }
    std::string getText(std::string_view key, std::string_view fallback = {}) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::string(fallback);
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
        return std::string(fallback);
    }
    void setInt(std::string_view key, std::int32_t value) override { values_[std::string(key)] = value; }
    void setText(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = std::string(value);
    }
    bool hasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    void deleteKey(std::string_view key) override {
        if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    }
    void deleteAll() override { values_.clear(); }

private:
    std::map<std::string, std::variant<std::int32_t, std::string>, std::less<>> values_;
};

}  // namespace fw::platform
