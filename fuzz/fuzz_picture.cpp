// Hostile picture files must give an error or a picture, never a crash, a hang or an allocation
// of what a forged header declares. The bytes go through the header reader and, when that lets
// them, through the decoder the game uses for its pictures.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/gfx/backend.h"
#include "engine/gfx/picture_header.h"
#include "engine/sdl/backends.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = [] {
        engine::sdl::InstallHeadlessBackend(8, 8);
        // The picture library keeps its error text in a buffer it allocates once, at the first
        // error: made here, so that it is not taken for a leak of the first input that fails.
        std::string error;
        const std::vector<uint8_t> broken{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,
                                          13,   'I', 'H', 'D', 'R',  0,    0,    0,    1, 0, 0,
                                          0,    1,   8,   6,   0,    0,    0,    0,    0, 0, 0};
        if (auto* codec = engine::gfx::Backends::imageCodec()) (void)codec->Decode(broken, &error);
        return true;
    }();
    (void)installed;
    const engine::gfx::PictureHeader header = engine::gfx::ReadPictureHeader(std::span<const uint8_t>(data, size));
    (void)engine::gfx::PictureHeaderProblem(header);
    if (auto* codec = engine::gfx::Backends::imageCodec()) {
        std::string error;
        const std::vector<uint8_t> bytes(data, data + size);
        (void)codec->Decode(bytes, &error);
    }
    return 0;
}
