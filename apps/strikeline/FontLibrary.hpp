#pragma once

#include <imgui.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sl {
class Log;
}

namespace sl::client {

// The fonts of the window: one typeface with Chinese glyphs (found through fontconfig,
// preferring WenQuanYi Micro Hei) at a few sizes in ImGui's atlas. The atlas holds Latin text
// and punctuation from the start and grows by every character a text asks for: require()
// notes new characters, and the next rebuildIfNeeded() adds them, so any text the game shows
// renders from the frame after it first appears.
class FontLibrary {
public:
    static constexpr std::array<float, 3> kSizes = {18.0f, 36.0f, 72.0f};

    // Finds the typeface; without one, ImGui's own font serves (Latin only) and the log says
    // so. REQUIRES: an ImGui context exists for the life of this object.
    explicit FontLibrary(Log& log);

    // Rebuilds the atlas when characters were added since the last build (the first call always
    // builds). Returns whether it did: the renderer must then upload the atlas again. Call
    // outside an ImGui frame.
    bool rebuildIfNeeded();
    // Notes every character of `utf8`; cheap when all are known.
    void require(std::string_view utf8);

    // The font to draw text of `pixels` height with: the smallest that is at least as large,
    // or the largest.
    ImFont* forSize(float pixels) const;
    ImFont* uiFont() const { return fonts_[0]; }
    const std::string& fontFile() const { return file_; }
    bool hasChinese() const { return hasChinese_; }

private:
    Log& log_;
    std::string file_;   // the typeface file, empty when none was found
    int faceIndex_ = 0;  // the face inside a collection (.ttc)
    bool hasChinese_ = false;
    std::vector<unsigned char> data_;  // the typeface file's bytes, kept for the atlas
    std::vector<bool> known_;          // per BMP code point: in the atlas or requested
    std::vector<ImWchar> wanted_;      // requested code points, sorted at build time
    bool dirty_ = true;
    ImVector<ImWchar> ranges_;  // the atlas's glyph ranges (must outlive it)
    std::array<ImFont*, kSizes.size()> fonts_{};
};

}  // namespace sl::client
