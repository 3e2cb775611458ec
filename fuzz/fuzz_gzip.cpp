// Damaged or hostile gzip (a save file, a server reply) must give an error or at most the allowed
// size of content, never a crash or a hang. What reads must compress back to the same content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/io/gzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    bool overLimit = false;
    // A small limit: a bomb is refused here as it is at the real one.
    auto text = engine::gzip::Decompress(bytes, &error, 1u << 20, &overLimit);
    if (text) {
        if (text->size() > (1u << 20)) std::abort();
        auto again = engine::gzip::Decompress(engine::gzip::Compress(*text), &error, 1u << 20);
        if (!again || *again != *text) std::abort();
    }
    return 0;
}
