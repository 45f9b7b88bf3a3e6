// Included first in every file of the browser build. Its C++ library (libc++ 13) and C library
// (musl) lack a few things the game uses; they are given here with the same contract, so the
// game's code stays the same on every build.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

namespace sl_web_compat {

// The end of the longest prefix of [first, last) that from_chars reads as a number in `format`
// (no blanks, no '+', "inf"/"infinity"/"nan" of any case), or nullptr when there is none.
inline const char* numberEnd(const char* first, const char* last, std::chars_format format) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    const auto word = [&](const char* w) {
        const std::size_t n = std::strlen(w);
        if (static_cast<std::size_t>(last - p) < n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if ((p[i] | 0x20) != w[i]) return false;
        }
        return true;
    };
    if (word("infinity")) return p + 8;
    if (word("inf")) return p + 3;
    if (word("nan")) {
        const char* q = p + 3;
        if (q < last && *q == '(') {
            const char* r = q + 1;
            while (r < last && (std::isalnum(static_cast<unsigned char>(*r)) || *r == '_')) ++r;
            if (r < last && *r == ')') return r + 1;
        }
        return q;
    }
    if (format == std::chars_format::hex) return nullptr;
    int digits = 0;
    while (p < last && *p >= '0' && *p <= '9') ++p, ++digits;
    if (p < last && *p == '.') {
        ++p;
        while (p < last && *p >= '0' && *p <= '9') ++p, ++digits;
    }
    if (digits == 0) return nullptr;
    const bool scientific =
        (format & std::chars_format::scientific) == std::chars_format::scientific;
    const bool fixed = (format & std::chars_format::fixed) == std::chars_format::fixed;
    if (scientific && p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        const char* exponent = q;
        while (q < last && *q >= '0' && *q <= '9') ++q;
        if (q > exponent) return q;
    }
    if (scientific && !fixed) return nullptr;  // scientific alone needs its exponent
    return p;
}

template <class F>
std::from_chars_result fromChars(const char* first, const char* last, F& value,
                                 std::chars_format format) {
    const char* end = numberEnd(first, last, format);
    if (end == nullptr) return {first, std::errc::invalid_argument};
    const std::string text(first, end);
    errno = 0;
    char* stop = nullptr;
    const F parsed = std::is_same_v<F, float> ? std::strtof(text.c_str(), &stop)
                                              : static_cast<F>(std::strtod(text.c_str(), &stop));
    if (errno == ERANGE) return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc{}};
}

// The shortest decimal digits that read back as `value` (finite, positive), and the power of
// ten of the first one: value ~ 0.d1d2... * 10^(exp + 1).
template <class F>
void shortestDigits(F value, std::string& digits, int& exp) {
    char buffer[64];
    constexpr int kMost = std::is_same_v<F, float> ? 9 : 17;
    for (int precision = 1; precision <= kMost; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
        const F back = std::is_same_v<F, float> ? std::strtof(buffer, nullptr)
                                                : static_cast<F>(std::strtod(buffer, nullptr));
        if (back == value || precision == kMost) break;
    }
    digits.clear();
    const char* p = buffer;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits.push_back(*p);
    }
    exp = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

inline std::string fixedText(const std::string& digits, int exp) {
    std::string out;
    if (exp < 0) {
        out = "0.";
        out.append(static_cast<std::size_t>(-exp - 1), '0');
        out += digits;
        return out;
    }
    const auto whole = static_cast<std::size_t>(exp) + 1;
    if (digits.size() <= whole) {
        out = digits;
        out.append(whole - digits.size(), '0');
        return out;
    }
    out = digits.substr(0, whole);
    out += '.';
    out += digits.substr(whole);
    return out;
}

inline std::string scientificText(const std::string& digits, int exp) {
    std::string out(1, digits[0]);
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    return out + e;
}

template <class F>
std::to_chars_result toChars(char* first, char* last, F value, std::chars_format format,
                             bool plain) {
    std::string out;
    if (std::signbit(value)) out = "-";
    const F magnitude = std::fabs(value);
    if (std::isnan(value)) {
        out += "nan";
    } else if (std::isinf(value)) {
        out += "inf";
    } else if (magnitude == 0) {
        out += format == std::chars_format::scientific ? "0e+00" : "0";
    } else {
        std::string digits;
        int exp = 0;
        shortestDigits(magnitude, digits, exp);
        std::string fixed = fixedText(digits, exp);
        std::string scientific = scientificText(digits, exp);
        if (plain) {
            out += scientific.size() < fixed.size() ? scientific : fixed;
        } else if (format == std::chars_format::fixed) {
            out += fixed;
        } else if (format == std::chars_format::scientific) {
            out += scientific;
        } else {  // general: plain notation for exponents from -4 up to the digit count
            out += exp >= -4 && exp < static_cast<int>(std::max<std::size_t>(digits.size(), 1))
                       ? fixed
                       : scientific;
        }
    }
    if (static_cast<std::size_t>(last - first) < out.size()) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc{}};
}

}  // namespace sl_web_compat

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
    return sl_web_compat::fromChars(first, last, value, format);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    return sl_web_compat::fromChars(first, last, value, format);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return sl_web_compat::toChars(first, last, value, chars_format::general, true);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return sl_web_compat::toChars(first, last, value, chars_format::general, true);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return sl_web_compat::toChars(first, last, value, format, false);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return sl_web_compat::toChars(first, last, value, format, false);
}
}  // namespace std

// musl has no renameat2. The game uses it only for RENAME_NOREPLACE, to move a file aside
// without overwriting; in the page nothing else writes the store's folder (a second tab is
// refused), so checking first and renaming then keeps the same contract.
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1u << 0)
inline int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    if (flags & ~RENAME_NOREPLACE) {
        errno = EINVAL;
        return -1;
    }
    struct stat st;
    if ((flags & RENAME_NOREPLACE) && fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return renameat(fromDir, from, toDir, to);
}
#endif
