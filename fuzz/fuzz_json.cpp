// Malformed or hostile JSON must give an error, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/io/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto j = engine::json::TryParse(text, &error)) {
        (void)engine::json::Dump(*j);
    }
    return 0;
}
