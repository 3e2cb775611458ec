#include "engine/gfx/picture_header.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::gfx {
namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t BigEndian16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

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

// SVG: the size is read as the library's SVG reader reads it, so that no file gets past the
// caps by being read one way here and another way there.

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

/// The attributes of a tag (the text after its name), read as the reader reads them: a name runs
/// to a blank or "=", anything up to the next quote is passed over, the value runs to the same
/// quote; a "/" where a name would start ends the tag. At most 127 are read.
std::vector<std::pair<std::string_view, std::string_view>> Attributes(std::string_view s) {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    std::size_t i = 0;
    while (i < s.size() && out.size() < 127) {
        while (i < s.size() && IsBlank(s[i])) ++i;
        if (i >= s.size() || s[i] == '/') break;
        const std::size_t nameStart = i;
        while (i < s.size() && !IsBlank(s[i]) && s[i] != '=') ++i;
        const std::string_view name = s.substr(nameStart, i - nameStart);
        if (i < s.size()) ++i;
        while (i < s.size() && s[i] != '"' && s[i] != '\'') ++i;
        if (i >= s.size()) break;
        const char quote = s[i++];
        const std::size_t valueStart = i;
        while (i < s.size() && s[i] != quote) ++i;
        out.emplace_back(name, s.substr(valueStart, i - valueStart));
        if (i < s.size()) ++i;
    }
    return out;
}

/// A number as the reader takes it (sign, digits, fraction, an exponent unless the "e" begins
/// "em" or "ex"; at most 63 characters of it count), moved past; 0 for none.
double Number(std::string_view& s) {
    std::size_t i = 0;
    std::string text;
    auto take = [&] {
        if (text.size() < 63) text += s[i];
        ++i;
    };
    auto digit = [&] { return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); };
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) take();
    while (digit()) take();
    if (i < s.size() && s[i] == '.') {
        take();
        while (digit()) take();
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E') && !(i + 1 < s.size() && (s[i + 1] == 'm' || s[i + 1] == 'x'))) {
        take();
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) take();
        while (digit()) take();
    }
    s.remove_prefix(i);
    // An exponent without digits counts for nothing.
    while (!text.empty() && (text.back() == 'e' || text.back() == 'E' || text.back() == '-' || text.back() == '+'))
        text.pop_back();
    const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
    double value = 0;
    auto [p, ec] = std::from_chars(begin, text.data() + text.size(), value);
    // Beyond what the reader's numbers hold: as good as endless.
    if (ec == std::errc::result_out_of_range) return HUGE_VAL;
    return ec == std::errc() ? value : 0.0;
}

/// v as the reader holds it, in a float: a tiny size becomes 0, a huge one endless.
double AsFloat(double v) {
    if (std::isnan(v)) return v;
    if (std::fabs(v) > std::numeric_limits<float>::max()) return v > 0 ? HUGE_VAL : -HUGE_VAL;
    return static_cast<double>(static_cast<float>(v));
}

/// A width or height in pixels at 96 dots an inch; a share (%) of nothing is 0, as it is there.
double Length(std::string_view s) {
    const double value = Number(s);
    if (s.starts_with("px")) return value;
    if (s.starts_with("pt")) return value * 96.0 / 72.0;
    if (s.starts_with("pc")) return value * 16.0;
    if (s.starts_with("mm")) return value * 96.0 / 25.4;
    if (s.starts_with("cm")) return value * 96.0 / 2.54;
    if (s.starts_with("in")) return value * 96.0;
    if (s.starts_with("%")) return 0;
    // A size in units of a font size that the reader may take as 0 or not: not a size to trust.
    if (s.starts_with("em") || s.starts_with("ex")) return std::nan("");
    return value;
}

/// What the svg tags of a file set; a later tag's value replaces an earlier one's.
struct SvgSize {
    double width = 0, height = 0, viewWidth = 0, viewHeight = 0;
};

void ReadSvgAttributes(std::string_view attributes, SvgSize& size) {
    for (const auto& [name, value] : Attributes(attributes)) {
        if (name == "width") {
            size.width = Length(value);
        } else if (name == "height") {
            size.height = Length(value);
        } else if (name == "viewBox") {
            // Four numbers; the reader stops reading the tag where they end early.
            std::string_view v = value;
            auto separators = [&] {
                while (!v.empty() && (IsBlank(v.front()) || v.front() == '%' || v.front() == ',')) v.remove_prefix(1);
                return !v.empty();
            };
            (void)Number(v);
            if (!separators()) return;
            (void)Number(v);
            if (!separators()) return;
            size.viewWidth = Number(v);
            if (!separators()) return;
            size.viewHeight = Number(v);
        }
    }
}

PictureHeader SvgHeader(const SvgSize& size) {
    PictureHeader h;
    h.kind = PictureKind::Svg;
    // Without a width the view box gives it; without either, the drawing's own extent would,
    // which is not known before it is drawn.
    const double width = AsFloat(size.width), height = AsFloat(size.height);
    h.width = width != 0 ? width : AsFloat(size.viewWidth);
    h.height = height != 0 ? height : AsFloat(size.viewHeight);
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
        std::size_t nameEnd = name;
        while (nameEnd < end && !IsBlank(text[nameEnd])) ++nameEnd;
        if (text.substr(name, nameEnd - name) == "svg") {
            svg = true;
            ReadSvgAttributes(text.substr(nameEnd, end - nameEnd), size);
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
               " a side and " + std::to_string(static_cast<long long>(kMostPicturePixels)) +
               " in all a picture may have";
    return {};
}

}  // namespace engine::gfx
