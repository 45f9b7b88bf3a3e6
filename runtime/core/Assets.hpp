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

// A template of the content by name, for Runtime::instantiate; an empty name is none. Scene
// validation checks that the content has it.
struct TemplateRef {
    std::string name;
    bool operator==(const TemplateRef&) const = default;
};

}  // namespace sl
