// Image files through SDL_image: PNG, JPEG and SVG in, PNG and JPEG out.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <new>

#include "engine/gfx/backend.h"
#include "engine/gfx/picture_header.h"
#include "engine/sdl/sdl_internal.h"

namespace engine::sdl {
namespace {

// An SDL stream that appends to a byte vector.
struct VectorSink {
    // Borrowed: the vector and this struct must both outlive the stream.
    std::vector<uint8_t>* out;
};
// SDL expects the number of objects written, not of bytes: 3 objects of 4 bytes append 12 bytes
// and return 3.
size_t SinkWrite(SDL_RWops* ctx, const void* ptr, size_t size, size_t num) {
    auto* sink = static_cast<VectorSink*>(ctx->hidden.unknown.data1);
    const auto* p = static_cast<const uint8_t*>(ptr);
    sink->out->insert(sink->out->end(), p, p + size * num);
    return num;
}
Sint64 SinkSize(SDL_RWops* ctx) {
    return static_cast<Sint64>(static_cast<VectorSink*>(ctx->hidden.unknown.data1)->out->size());
}
// Nothing can be overwritten, so a seek moves nowhere and reports the end: after 120 bytes it
// returns 120 for any offset.
Sint64 SinkSeek(SDL_RWops* ctx, Sint64, int) { return SinkSize(ctx); }
size_t SinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
// Frees the stream only; the sink and the collected bytes stay with the caller.
int SinkClose(SDL_RWops* ctx) {
    SDL_FreeRW(ctx);
    return 0;
}

SDL_RWops* MakeSink(VectorSink* sink) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = SinkSize;
    rw->seek = SinkSeek;
    rw->read = SinkRead;
    rw->write = SinkWrite;
    rw->close = SinkClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = sink;
    return rw;
}

class SdlImageCodec : public gfx::ImageCodec {
  public:
    // Checks the header, lets the matching reader decode, then copies the result into a Bitmap.
    // Each failure returns no picture, with the reason in error when the caller passed one.
    std::optional<gfx::Bitmap> Decode(const std::vector<uint8_t>& bytes, std::string* error) override {
        if (bytes.empty()) {
            if (error) *error = "no bytes";
            return std::nullopt;
        }
        // The header first: the decoder would allocate whatever size it declares.
        const gfx::PictureHeader header = gfx::ReadPictureHeader(bytes);
        if (std::string problem = gfx::PictureHeaderProblem(header); !problem.empty()) {
            if (error) *error = problem;
            return std::nullopt;
        }
        // Declared outside the try so that the handler can free it when copying the pixels runs
        // out of memory.
        SDL_Surface* s = nullptr;
        try {
            // The stream reads the caller's bytes in place, without a copy, and is closed before
            // this method returns.
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            // The reader of the kind whose header was checked, not the library's own guess from
            // the content, which may hand the bytes to another reader.
            if (rw) {
                switch (header.kind) {
                    case gfx::PictureKind::Png:
                        s = IMG_LoadPNG_RW(rw);
                        break;
                    case gfx::PictureKind::Jpeg:
                        s = IMG_LoadJPG_RW(rw);
                        break;
                    // Header sizes may be fractional and are rounded up so that no edge is cut
                    // off: 120.2 by 80 gives 121 by 80.
                    case gfx::PictureKind::Svg:
                        // Drawn into the size read from the header, whatever the reader makes of the file.
                        s = IMG_LoadSizedSVG_RW(rw, static_cast<int>(std::ceil(header.width)),
                                                static_cast<int>(std::ceil(header.height)));
                        break;
                    // No reader runs, so the surface stays null and the picture is refused below.
                    case gfx::PictureKind::Unknown:
                        break;
                }
                // The readers above leave the stream open, so it is closed here once for every
                // kind.
                SDL_RWclose(rw);
            }
            if (!s) {
                if (error) *error = IMG_GetError();
                return std::nullopt;
            }
            gfx::Bitmap out = SurfaceToBitmap(s);
            SDL_FreeSurface(s);
            // SurfaceToBitmap reports a failed conversion as an empty bitmap, which must not pass
            // for a decoded picture.
            if (out.empty()) {
                if (error) *error = "not enough memory for the picture";
                return std::nullopt;
            }
            return out;
        } catch (const std::bad_alloc&) {
            // Only this picture fails: the game goes on with its stand-in.
            if (s) SDL_FreeSurface(s);
            if (error) *error = "not enough memory for the picture";
            return std::nullopt;
        }
    }
    std::vector<uint8_t> EncodePng(const gfx::Bitmap& image) override { return Encode(image, false, 0); }
    std::vector<uint8_t> EncodeJpg(const gfx::Bitmap& image, int quality) override {
        return Encode(image, true, quality);
    }

  private:
    // Both formats share this path; quality counts only for JPEG. An empty result means an empty
    // image or a failure.
    std::vector<uint8_t> Encode(const gfx::Bitmap& image, bool jpg, int quality) {
        std::vector<uint8_t> out;
        if (image.empty()) return out;
        // The surface borrows the image's pixels instead of copying them, so the image must
        // outlive it. Saving only reads them, though SDL asks for a non-const pointer. The rows
        // are tightly packed: a width of 100 makes a pitch of 400 bytes.
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<gfx::Rgba*>(image.pixels().data()), image.width(),
                                               image.height(), 32, image.width() * 4, SDL_PIXELFORMAT_RGBA32);
        if (!s) return out;
        VectorSink sink{&out};
        SDL_RWops* rw = MakeSink(&sink);
        // The 1 hands the stream over to the save call, which closes it; closing it here again
        // would free it twice.
        int rc = jpg ? IMG_SaveJPG_RW(s, rw, 1, quality) : IMG_SavePNG_RW(s, rw, 1);
        SDL_FreeSurface(s);
        // A failed save may have written part of a file already, so those bytes are dropped.
        if (rc != 0) out.clear();
        return out;
    }
};
}  // namespace

// Converts a surface of any pixel format to four bytes a pixel in the order R, G, B, A. The caller
// still owns the surface passed in; the converted copy is freed here. A failed conversion gives an
// empty bitmap.
gfx::Bitmap SurfaceToBitmap(SDL_Surface* s) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    gfx::Bitmap out;
    if (!rgba) return out;
    out.Resize(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because SDL may pad its rows: the source advances by its pitch, while just
    // width times 4 bytes are taken, 12 for a width of 3.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.Row(y), static_cast<uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

std::shared_ptr<gfx::ImageCodec> MakeImageCodec() {
    // The decoders are started at the first call only, however many codecs are made.
    static bool init = false;
    if (!init) {
        init = true;
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
    return std::make_shared<SdlImageCodec>();
}

}  // namespace engine::sdl
