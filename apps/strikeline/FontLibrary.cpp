/*
 * Picks a typeface file through fontconfig, keeps its bytes in memory and builds ImGui's font
 * atlas from them. The constructor finds and loads the file and queues a base set of characters;
 * require() queues further ones and marks the atlas stale. rebuildIfNeeded() then rebuilds the
 * whole atlas, or falls back to ImGui's built-in font. The font pointers are null until the first
 * rebuild and are replaced by each later one, so they must not be kept across it.
 */
#include "apps/strikeline/FontLibrary.hpp"

#include <fontconfig/fontconfig.h>
#include <imgui_internal.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "runtime/platform/Log.hpp"

namespace sl::client {

namespace {

constexpr unsigned kSampleChinese = 0x51C6;  // 准

struct FoundFont {
    std::string file;
    int index = 0;
    bool hasChinese = false;
};

// The first match of `pattern` that has Chinese glyphs, else the plain best match.
FoundFont findFont(const char* pattern) {
    FoundFont found;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return found;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return found;
    // The string and character set belong to `match`, so the path is copied and the glyph checked
    // before the match is destroyed.
    FcChar8* file = nullptr;
    int index = 0;
    FcCharSet* chars = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        found.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
        found.hasChinese = FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                           FcCharSetHasChar(chars, kSampleChinese);
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

FontLibrary::FontLibrary(Log& log) : log_(log), known_(0x10000, false) {
    if (FcInit()) {
        FoundFont font = findFont("WenQuanYi Micro Hei");
        // fontconfig answers an unknown name with its closest font rather than with nothing, so
        // the glyph test decides whether to ask again by language. The second answer is kept even
        // without Chinese, since it can still serve Latin.
        if (!font.hasChinese) font = findFont(":lang=zh-cn");
        if (!font.file.empty()) {
            std::ifstream in(font.file, std::ios::binary);
            data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (in.bad() || data_.empty()) data_.clear();
        }
        if (!data_.empty()) {
            file_ = font.file;
            faceIndex_ = font.index;
            hasChinese_ = font.hasChinese;
        }
    }
    if (file_.empty())
        log_.write(
            "Fonts: no typeface found through fontconfig; texts use the built-in Latin "
            "font (install fonts-wqy-microhei for Chinese)");
    else if (!hasChinese_)
        log_.write("Fonts: " + file_ +
                   " has no Chinese characters (install fonts-wqy-microhei for them)");
    // Latin with its supplement, general punctuation, CJK punctuation and full-width forms.
    const std::pair<unsigned, unsigned> base[] = {
        {0x20, 0x7E}, {0xA0, 0xFF}, {0x2010, 0x206F}, {0x3000, 0x303F}, {0xFF01, 0xFF5E}};
    for (auto [first, last] : base)
        for (unsigned c = first; c <= last; ++c) {
            known_[c] = true;
            wanted_.push_back(static_cast<ImWchar>(c));
        }
}

void FontLibrary::require(std::string_view utf8) {
    const char* p = utf8.data();
    const char* end = p + utf8.size();
    while (p < end) {
        unsigned int c = 0;
        const int n = ImTextCharFromUtf8(&c, p, end);
        if (n <= 0) break;
        p += n;
        // Code points past the BMP do not fit `known_`: U+1F600 is 128512, above the 65536
        // entries, and is skipped.
        if (c >= known_.size() || known_[c]) continue;
        known_[c] = true;
        wanted_.push_back(static_cast<ImWchar>(c));
        dirty_ = true;
    }
}

bool FontLibrary::rebuildIfNeeded() {
    if (!dirty_) return false;
    dirty_ = false;
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    // Clearing comes first because the atlas's fonts refer to `ranges_` and `data_`, and `ranges_`
    // is refilled below.
    atlas.Clear();
    fonts_.fill(nullptr);
    if (data_.empty()) {
        ImFont* builtIn = atlas.AddFontDefault();
        fonts_.fill(builtIn);
        atlas.Build();
        return true;
    }
    std::sort(wanted_.begin(), wanted_.end());
    ImFontGlyphRangesBuilder builder;
    for (ImWchar c : wanted_) builder.AddChar(c);
    ranges_.clear();
    builder.BuildRanges(&ranges_);
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        ImFontConfig config;
        // The atlas reads `data_` in place and must not free it, as the vector owns the bytes.
        config.FontDataOwnedByAtlas = false;
        config.FontNo = faceIndex_;
        config.OversampleH = 2;
        config.OversampleV = 1;
        fonts_[i] = atlas.AddFontFromMemoryTTF(data_.data(), static_cast<int>(data_.size()),
                                               kSizes[i], &config, ranges_.Data);
    }
    if (!atlas.Build()) {
        log_.write("Fonts: the atlas of " + file_ + " could not be built; using the built-in font");
        atlas.Clear();
        // With no bytes left, later rebuilds go straight to the built-in font instead of failing
        // again.
        data_.clear();
        ImFont* builtIn = atlas.AddFontDefault();
        fonts_.fill(builtIn);
        atlas.Build();
    }
    return true;
}

ImFont* FontLibrary::forSize(float pixels) const {
    // Relies on kSizes ascending: 20 pixels gets the 36 font, and 100 falls through to the 72 one.
    for (std::size_t i = 0; i < kSizes.size(); ++i)
        if (kSizes[i] >= pixels) return fonts_[i];
    return fonts_.back();
}

}  // namespace sl::client
