#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"

namespace game {

// Class-wide: whether an object carrying DontDestroyOnLoad was kept in this run.
struct DontDestroyOnLoadShared {
    bool created = false;
};

// Keeps the first object that carries it, in the whole run, alive across scene loads; every
// later carrier destroys its own object (at the end of the frame), also in another scene.
// The carrier must be a root object to be kept.
class DontDestroyOnLoad : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "DontDestroyOnLoad";

    static void describe(sl::TypeTable<DontDestroyOnLoad>& t);

protected:
    // Logs "Dont destroy : <object name>", then keeps or destroys the object.
    void onCreate() override;
};

}  // namespace game
