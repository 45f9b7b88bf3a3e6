#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"

namespace game {

// A scene marker; its flag is cleared on its first frame.
class Ponit : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "Ponit";

    bool Assigned = false;

    static void describe(sl::TypeTable<Ponit>& t) { t.field("Assigned", &Ponit::Assigned); }

protected:
    void onFirstFrame() override { Assigned = false; }
};

}  // namespace game
