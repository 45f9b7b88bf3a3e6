// The page has no font configuration: it ships one typeface, WenQuanYi Micro Hei from Debian's
// fonts-wqy-microhei, in its data at kPageFont. These few calls answer every match with it, so
// the client's font lookup finds it as on a desktop that has it installed.
#pragma once

#include <cstring>

using FcChar8 = unsigned char;
using FcBool = int;
enum FcResult { FcResultMatch, FcResultNoMatch };
enum FcMatchKind { FcMatchPattern };
struct FcPattern {};
struct FcCharSet {};
inline constexpr const char* FC_FILE = "file";
inline constexpr const char* FC_INDEX = "index";
inline constexpr const char* FC_CHARSET = "charset";
inline constexpr const char* kPageFont = "/fonts/wqy-microhei.ttc";

inline FcBool FcInit() {
    return 1;
}
inline FcPattern* FcNameParse(const FcChar8*) {
    static FcPattern pattern;
    return &pattern;
}
inline FcBool FcConfigSubstitute(void*, FcPattern*, FcMatchKind) {
    return 1;
}
inline void FcDefaultSubstitute(FcPattern*) {}
inline FcPattern* FcFontMatch(void*, FcPattern* pattern, FcResult* result) {
    *result = FcResultMatch;
    return pattern;
}
inline void FcPatternDestroy(FcPattern*) {}
inline FcResult FcPatternGetString(FcPattern*, const char*, int, FcChar8** out) {
    *out = reinterpret_cast<FcChar8*>(const_cast<char*>(kPageFont));
    return FcResultMatch;
}
inline FcResult FcPatternGetInteger(FcPattern*, const char*, int, int* out) {
    *out = 0;
    return FcResultMatch;
}
inline FcResult FcPatternGetCharSet(FcPattern*, const char*, int, FcCharSet** out) {
    static FcCharSet chars;
    *out = &chars;
    return FcResultMatch;
}
inline FcBool FcCharSetHasChar(const FcCharSet*, unsigned) {
    return 1;
}
