/*
 * Shows and hides one panel through two operations published by name in the type table; each sets
 * a fixed state instead of toggling, so pressing the same button twice leaves the panel as the
 * first press did.
 */
#pragma once

#include <string_view>

#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"

namespace game {

// The mission briefing's buttons: one shows panelMission, the other hides it.
class MissionUI : public sl::Component {
public:
    static constexpr std::string_view kTypeName = "MissionUI";

    sl::Ref<sl::GameObject> panelMission;

    void btnOpenBriefing() { sl::setActive(panelMission, true); }
    void btnCloseBriefing() { sl::setActive(panelMission, false); }

    static void describe(sl::TypeTable<MissionUI>& t) {
        t.field("panelMission", &MissionUI::panelMission, sl::kRequired);
        t.operation("btnOpenBriefing", &MissionUI::btnOpenBriefing);
        t.operation("btnCloseBriefing", &MissionUI::btnCloseBriefing);
    }
};

}  // namespace game
