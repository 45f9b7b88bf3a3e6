#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace sl {

// 64-bit FNV-1a: a digest of files and states, not a secret. Every step is a bijection of the
// state, so any one changed byte changes the sum. The same bytes give the same sum on every
// machine.
class Fnv1a {
public:
    void add(std::string_view bytes) {
        for (const char c : bytes) hash_ = (hash_ ^ static_cast<unsigned char>(c)) * kPrime;
    }
    void add(std::span<const unsigned char> bytes) {
        for (const unsigned char c : bytes) hash_ = (hash_ ^ c) * kPrime;
    }
    // Four bytes, least significant first.
    void add(std::uint32_t word) {
        const std::array<unsigned char, 4> bytes = {
            static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
            static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
        add(std::span<const unsigned char>(bytes));
    }
    // Its length in decimal, ":", then the bytes: so that pieces cannot run into each other.
    void addSized(std::string_view bytes) {
        add(std::string_view(std::to_string(bytes.size())));
        add(std::string_view(":"));
        add(bytes);
    }

    std::uint64_t value() const { return hash_; }
    // Sixteen lower-case hex digits.
    std::string hex() const {
        std::array<char, 17> buf{};
        std::snprintf(buf.data(), buf.size(), "%016llx", static_cast<unsigned long long>(hash_));
        return std::string(buf.data(), 16);
    }

private:
    static constexpr std::uint64_t kPrime = 0x100000001b3ULL;
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace sl
