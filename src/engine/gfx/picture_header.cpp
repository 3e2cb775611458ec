#include "engine/gfx/picture_header.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

namespace engine::gfx {
namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t BigEndian16(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 8) | p[1];
}

PictureHeader ReadPng(std::span<const std::uint8_t> b) {
    PictureHeader h;
    h.kind = PictureKind::Png;
    // Signature, then the first chunk, which must be IHDR: length, type, width, height.
    if (b.size() >= 24 && std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
        h.sizeKnown = true;
        h.width = BigEndian32(b.data() + 16);
        h.height = BigEndian32(b.data() + 20);
    }
    return h;
}

PictureHeader ReadJpeg(std::span<const std::uint8_t> b) {
    PictureHeader h;
    h.kind = PictureKind::Jpeg;
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return h;
        const std::uint8_t marker = b[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // Markers without a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return h;  // end of image or scan data before any frame
        const std::uint32_t length = BigEndian16(b.data() + i + 2);
        if (length < 2) return h;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > b.size()) return h;
            h.sizeKnown = true;
            h.height = BigEndian16(b.data() + i + 5);
            h.width = BigEndian16(b.data() + i + 7);
            return h;
        }
        i += 2 + length;
    }
    return h;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// The value of attribute name in the tag text, without its quotes; empty when absent.
std::string_view Attribute(std::string_view tag, std::string_view name) {
    std::size_t from = 0;
    while ((from = tag.find(name, from)) != std::string_view::npos) {
        const bool starts = from > 0 && IsBlank(tag[from - 1]);
        std::size_t i = from + name.size();
        from = i;
        if (!starts) continue;
        while (i < tag.size() && IsBlank(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsBlank(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const char quote = tag[i++];
        const std::size_t end = tag.find(quote, i);
        if (end == std::string_view::npos) return {};
        return tag.substr(i, end - i);
    }
    return {};
}

/// A leading number of text, moved past; nullopt when there is none.
std::optional<double> Number(std::string_view& text) {
    while (!text.empty() && (IsBlank(text.front()) || text.front() == ',')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(p - text.data()));
    return value;
}

/// A length in pixels at 96 dots an inch; nullopt when absent or relative to something else.
std::optional<double> Length(std::string_view text) {
    auto value = Number(text);
    if (!value) return std::nullopt;
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (text.empty() || text == "px") return *value;
    if (text == "pt") return *value * 96.0 / 72.0;
    if (text == "pc") return *value * 16.0;
    if (text == "mm") return *value * 96.0 / 25.4;
    if (text == "cm") return *value * 96.0 / 2.54;
    if (text == "in") return *value * 96.0;
    if (text == "em") return *value * 16.0;
    if (text == "ex") return *value * 8.0;
    return std::nullopt;  // a share of a size the file does not give
}

PictureHeader ReadSvg(std::string_view text, std::size_t tagStart) {
    PictureHeader h;
    h.kind = PictureKind::Svg;
    const std::size_t tagEnd = text.find('>', tagStart);
    const std::string_view tag = text.substr(tagStart, tagEnd == std::string_view::npos ? std::string_view::npos
                                                                                         : tagEnd - tagStart);
    std::optional<double> width = Length(Attribute(tag, "width"));
    std::optional<double> height = Length(Attribute(tag, "height"));
    std::string_view box = Attribute(tag, "viewBox");
    auto x = Number(box), y = Number(box), w = Number(box), hh = Number(box);
    if (x && y && w && hh) {
        if (!width) width = *w;
        if (!height) height = *hh;
    }
    if (width && height) {
        h.sizeKnown = true;
        h.width = *width;
        h.height = *height;
    }
    return h;
}

}  // namespace

PictureHeader ReadPictureHeader(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return ReadPng(b);
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ReadJpeg(b);
    // An SVG is XML text whose root element is svg; only the start of the file is looked at.
    const std::string_view text(reinterpret_cast<const char*>(b.data()), std::min<std::size_t>(b.size(), 64 * 1024));
    for (std::size_t at = text.find("<svg"); at != std::string_view::npos; at = text.find("<svg", at + 4)) {
        const std::size_t after = at + 4;
        if (after < text.size() && (IsBlank(text[after]) || text[after] == '>' || text[after] == '/'))
            return ReadSvg(text, at);
    }
    return {};
}

std::string PictureHeaderProblem(const PictureHeader& h) {
    if (h.kind == PictureKind::Unknown) return "not a PNG, JPEG or SVG picture";
    if (!h.sizeKnown) {
        // The SVG reader picks a small size of its own when the file gives none.
        if (h.kind == PictureKind::Svg) return {};
        return "the picture's header gives no size";
    }
    const auto side = [](double v) { return std::to_string(static_cast<long long>(std::min(v, 1e15))); };
    const std::string size = side(h.width) + "x" + side(h.height);
    if (!std::isfinite(h.width) || !std::isfinite(h.height) || h.width < 0 || h.height < 0)
        return "the picture declares an impossible size";
    if (h.width > kMostPictureSide || h.height > kMostPictureSide || h.width * h.height > kMostPicturePixels)
        return "the picture declares " + size + " pixels, more than the " + std::to_string(kMostPictureSide) +
               " a side and " + std::to_string(static_cast<long long>(kMostPicturePixels)) + " in all a picture may have";
    return {};
}

}  // namespace engine::gfx
