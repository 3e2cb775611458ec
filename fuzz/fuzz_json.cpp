// Malformed or hostile JSON must give an error, never a crash or a hang. The same text also goes
// through the server-save reader, which scans the raw text after parsing it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/io/json.h"
#include "framework/json/json_save_game_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto j = engine::json::TryParse(text, &error)) {
        (void)engine::json::Dump(*j);
    }
    try {
        (void)game::JsonSaveGameConverter::Read(text);
    } catch (const engine::json::Error&) {
    }
    return 0;
}
