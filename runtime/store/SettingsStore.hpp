#pragma once

#include <string>
#include <string_view>

namespace sl {

// The persistent key-value store of the game's progress. Keys are case-sensitive; a value is
// a 32-bit int, a 32-bit float or a string.
//
// Reads are served from memory. A read of an absent key, or of a key holding another kind,
// returns the reader's default. Every write reaches memory at once; it becomes durable at the
// next endFrame() (one transaction for all of the frame's changes) or flush().
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual int getInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float getFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string getString(std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;
    virtual bool hasKey(std::string_view key) const = 0;

    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;

    // Makes every write so far durable before returning.
    virtual void flush() = 0;
    // Called by the runtime at the end of each frame: commits the frame's writes, if any.
    virtual void endFrame() = 0;
};

}  // namespace sl
