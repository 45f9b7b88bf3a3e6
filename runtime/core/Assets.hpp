#pragma once

#include <string>

namespace sl {

// Assets are named; the client decides how a name looks or sounds. An empty name is none.
struct AudioClip {
    std::string name;
    bool operator==(const AudioClip&) const = default;
};

struct Sprite {
    std::string name;
    bool operator==(const Sprite&) const = default;
};

}  // namespace sl
