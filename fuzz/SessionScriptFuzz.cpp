// Session scripts with arbitrary text through the parser, and every written value of a parsed
// script through the conversions a runner applies.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "session/script/ScriptParser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto commands = sl::script::parseScript(text, "fuzz.play");
    (void)commands;
    (void)sl::script::parseInt32(text);
    (void)sl::script::parseInt64(text);
    (void)sl::script::parseBool(text);
    (void)sl::script::parseVector(text);
    if (auto d = sl::script::parseDecimal(text)) (void)sl::script::formatNumber(*d);
    return 0;
}
