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

/// The value of attribute name in the tag text (from "<svg" to before its ">"), without its
/// quotes, the last one when it is there twice; a view without data when absent. The attributes
/// are read one after the other, so that a name inside another's value does not count; reading
/// stops at the first one that is not name="value".
std::string_view Attribute(std::string_view tag, std::string_view name) {
    std::string_view last;  // null data: absent
    std::size_t i = 4;      // past "<svg"
    for (;;) {
        while (i < tag.size() && IsBlank(tag[i])) ++i;
        const std::size_t nameStart = i;
        while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
        const std::string_view found = tag.substr(nameStart, i - nameStart);
        if (found.empty()) return last;
        while (i < tag.size() && IsBlank(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') return last;
        ++i;
        while (i < tag.size() && IsBlank(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return last;
        const char quote = tag[i++];
        const std::size_t end = tag.find(quote, i);
        if (end == std::string_view::npos) return last;
        if (found == name) last = tag.substr(i, end - i);
        i = end + 1;
    }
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

/// A length as the SVG reader takes it: pixels at 96 dots an inch, an unknown unit as pixels, a
/// text that is no number as 0, and a share (%) of a size the file gives elsewhere.
struct SvgLength {
    double value = 0;
    bool share = false;
};
SvgLength Length(std::string_view text) {
    auto value = Number(text);
    if (!value) return {};
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (text.starts_with("%")) return {*value / 100.0, true};
    if (text.starts_with("pt")) return {*value * 96.0 / 72.0};
    if (text.starts_with("pc")) return {*value * 16.0};
    if (text.starts_with("mm")) return {*value * 96.0 / 25.4};
    if (text.starts_with("cm")) return {*value * 96.0 / 2.54};
    if (text.starts_with("in")) return {*value * 96.0};
    if (text.starts_with("em")) return {*value * 16.0};
    if (text.starts_with("ex")) return {*value * 8.0};
    return {*value};
}

/// What the svg tags of a file say of its size; a later tag's value replaces an earlier one's,
/// as in the SVG reader.
struct SvgSize {
    std::optional<SvgLength> width, height;
    double viewWidth = 0, viewHeight = 0;
};

void ReadSvgTag(std::string_view tag, SvgSize& size) {
    if (std::string_view w = Attribute(tag, "width"); w.data()) size.width = Length(w);
    if (std::string_view h = Attribute(tag, "height"); h.data()) size.height = Length(h);
    if (std::string_view box = Attribute(tag, "viewBox"); box.data()) {
        auto x = Number(box), y = Number(box), w = Number(box), h = Number(box);
        size.viewWidth = x && y && w ? *w : 0;
        size.viewHeight = x && y && w && h ? *h : 0;
    }
}

PictureHeader SvgHeader(const SvgSize& size) {
    PictureHeader h;
    h.kind = PictureKind::Svg;
    // A share is taken of the larger side of the view box: never less than the reader may make of it.
    const double base = std::max(size.viewWidth, size.viewHeight);
    auto resolve = [&](const std::optional<SvgLength>& l) { return !l ? 0.0 : l->share ? l->value * base : l->value; };
    const double width = resolve(size.width), height = resolve(size.height);
    h.width = width > 0 ? width : size.viewWidth;
    h.height = height > 0 ? height : size.viewHeight;
    h.sizeKnown = h.width != 0 && h.height != 0;
    return h;
}

}  // namespace

PictureHeader ReadPictureHeader(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return ReadPng(b);
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ReadJpeg(b);
    // An SVG is XML text with an svg tag; it is read up to a NUL byte, where the SVG reader's text
    // ends too.
    std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
    text = text.substr(0, text.find('\0'));
    // Tags run from "<" to the next ">", as the SVG reader takes them; each one named svg sets the size.
    bool svg = false;
    SvgSize size;
    for (std::size_t at = text.find('<'); at != std::string_view::npos;) {
        const std::size_t end = text.find('>', at + 1);
        if (end == std::string_view::npos) break;  // the reader takes no tag that does not end
        std::size_t name = at + 1;
        while (name < end && IsBlank(text[name])) ++name;
        if (text.compare(name, 3, "svg") == 0 && name + 3 <= end &&
            (name + 3 == end || IsBlank(text[name + 3]) || text[name + 3] == '/')) {
            svg = true;
            // From a "<svg" of its own, so that the attributes are read past the name.
            ReadSvgTag(std::string("<svg") + std::string(text.substr(name + 3, end - name - 3)), size);
        }
        at = text.find('<', end + 1);
    }
    if (svg) return SvgHeader(size);
    return {};
}

std::string PictureHeaderProblem(const PictureHeader& h) {
    if (h.kind == PictureKind::Unknown) return "not a PNG, JPEG or SVG picture";
    // A size that cannot be checked is not taken on trust (and the SVG reader loses track of a
    // picture it finds empty).
    if (!h.sizeKnown) return "the picture's header gives no size";
    const auto side = [](double v) { return std::to_string(static_cast<long long>(std::min(v, 1e15))); };
    const std::string size = side(h.width) + "x" + side(h.height);
    if (!std::isfinite(h.width) || !std::isfinite(h.height) || h.width <= 0 || h.height <= 0)
        return "the picture declares no usable size";
    if (h.width > kMostPictureSide || h.height > kMostPictureSide || h.width * h.height > kMostPicturePixels)
        return "the picture declares " + size + " pixels, more than the " + std::to_string(kMostPictureSide) +
               " a side and " + std::to_string(static_cast<long long>(kMostPicturePixels)) + " in all a picture may have";
    return {};
}

}  // namespace engine::gfx
