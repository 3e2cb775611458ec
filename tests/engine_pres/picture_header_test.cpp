// The size a picture declares, read before it is decoded: for SVG as the SVG reader reads it, so
// that no file is read smaller here than it is drawn there.
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/picture_header.h"

namespace {

using engine::gfx::PictureKind;

// Each case feeds raw bytes to the header reader and checks whether the resulting header is
// refused and, where the case gives a size, which width and height were read. The bytes go in
// undecoded, so malformed text can be tried as easily as valid pictures. A width left at zero
// means that the size is not compared.
struct HeaderCase {
    const char* name;
    std::string bytes;
    bool refused;
    double width = 0, height = 0;
};

class PictureHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PictureHeaderTest, DeclaredSizeAndVerdict) {
    const HeaderCase& c = GetParam();
    // The span only views the string held by the case, and its explicit size keeps bytes after an
    // embedded NUL within it.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
    const engine::gfx::PictureHeader h = engine::gfx::ReadPictureHeader(bytes);
    // A non-empty problem text is what counts as a refusal; it is also printed when the verdict is
    // wrong.
    EXPECT_EQ(!engine::gfx::PictureHeaderProblem(h).empty(), c.refused) << engine::gfx::PictureHeaderProblem(h);
    if (c.width > 0) {
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
    }
}

// The XML declaration in front makes the reader find the svg tag past the start of the text.
std::string Svg(const std::string& body) { return "<?xml version=\"1.0\"?>\n" + body; }

// Units convert at 96 pixels to the inch, so 1in and 72pt both give 96. The NUL case passes its
// length of 28, as a string built from the bare literal would stop at the NUL. 2776E-77 is below
// the smallest float and 1 followed by 60 zeros is above the largest, so both are refused.
INSTANTIATE_TEST_SUITE_P(
    Svg, PictureHeaderTest,
    ::testing::Values(
        HeaderCase{"WidthAndHeight", Svg(R"(<svg width="96" height="48"><rect/></svg>)"), false, 96, 48},
        HeaderCase{"ViewBoxOnly", Svg(R"(<svg viewBox="0 0 120 60"/>)"), false, 120, 60},
        HeaderCase{"Units", Svg(R"(<svg width="1in" height="72pt"/>)"), false, 96, 96},
        HeaderCase{"NoSize", Svg(R"(<svg><rect width="99999" height="99999"/></svg>)"), true},
        HeaderCase{"ZeroWidth", Svg(R"(<svg width="0" height="10"/>)"), true},
        HeaderCase{"HugeWidth", Svg(R"(<svg width="30000" height="10"/>)"), true},
        HeaderCase{"ALaterSvgTagWins", Svg(R"(<svg width="10" height="10"><svg width="30000" height="30000"/></svg>)"),
                   true},
        HeaderCase{"AnAttributeWithoutEqualsStillCounts", Svg(R"(<svg width height="9" viewBox="0 0 9 9"/>)"), false, 9,
                   9},
        HeaderCase{"ANameInsideAValueDoesNotCount", Svg(R"(<svg id=" width='30000'" width="9" height="9"/>)"), false, 9,
                   9},
        HeaderCase{"AViewBoxCutShortEndsTheTag", Svg(R"(<svg viewBox="0" width="9" height="9"/>)"), true},
        HeaderCase{"AnExponentWithoutDigitsStillEndsTheNumber", Svg(R"(<svg viewBox="0 .5E" width="9" height="9"/>)"),
                   true},
        HeaderCase{"ASizeTooSmallForAFloatIsNone", Svg(R"(<svg width="24" height="2776E-77"/>)"), true},
        HeaderCase{"TextEndsAtANul", std::string("<svg width=\"9\"\0 height=\"9\"/>", 28), true},
        HeaderCase{"ATagInsideATagIsPartOfIt", Svg(R"(<g a="<svg width='9' height='9'>"/>)"), true},
        HeaderCase{"FontUnitsAreNoSizeToTrust", Svg(R"(<svg width="96ex" height="9" viewBox="0 0 9999999 9"/>)"), true},
        HeaderCase{"NumbersBeyondAFloat", Svg("<svg width=\"9\" height=\"1" + std::string(60, '0') + "\"/>"), true}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

}  // namespace
