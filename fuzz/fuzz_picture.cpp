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
