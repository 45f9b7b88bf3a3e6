#include "session/bot/BotSkill.hpp"

namespace game::bot {

std::optional<BotSkill> BotSkill::named(std::string_view name) {
    if (name == "novice") return BotSkill{0.6f, 4.0f, 180.0f};
    if (name == "regular") return BotSkill{0.35f, 2.5f, 270.0f};
    if (name == "expert") return BotSkill{0.2f, 1.0f, 420.0f};
    return std::nullopt;
}

}  // namespace game::bot
