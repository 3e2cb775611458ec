#pragma once
// What a picture file says about itself before it is decoded: its kind and the size it declares.
//
// A decoder allocates what the header asks for, so a small file that declares a huge picture
// would take gigabytes. The size is read from the header first and a picture above the caps is
// refused like a damaged one. Only the kinds the game reads are known: PNG, JPEG and SVG.
#include <cstdint>
#include <span>
#include <string>

namespace engine::gfx {

enum class PictureKind { Unknown, Png, Jpeg, Svg };

struct PictureHeader {
    PictureKind kind = PictureKind::Unknown;
    /// Whether the header gave a size (an SVG without width, height or view box gives none).
    bool sizeKnown = false;
    double width = 0;
    double height = 0;
};

/// No picture wider or higher than this is decoded.
inline constexpr int kMostPictureSide = 8192;
/// Nor one of more pixels than this (64 MB as RGBA).
inline constexpr double kMostPicturePixels = 4096.0 * 4096.0;

/// Reads the kind and the declared size; never fails (Unknown for anything else).
PictureHeader ReadPictureHeader(std::span<const std::uint8_t> bytes);

/// Empty when a picture with this header may be decoded; otherwise why not.
std::string PictureHeaderProblem(const PictureHeader& header);

}  // namespace engine::gfx
