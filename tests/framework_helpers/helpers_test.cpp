// Version, text, hash, geometry, colour and collection helpers.
#include <gtest/gtest.h>

#include <numeric>

#include "engine/io/hash.h"
#include "engine/io/settings.h"
#include "framework/helpers/color_extensions.h"
#include "framework/helpers/crypto_helper.h"
#include "framework/helpers/game_version_utilities.h"
#include "framework/helpers/list_extensions.h"
#include "framework/helpers/math_helper.h"
#include "framework/helpers/string_extensions.h"

using namespace game;

namespace {

// Checks small helpers for versions, text bytes and masks, digests, geometry, colours, shuffles
// and container fills. Expected values are either written out or worked out again in the test, as
// when a second generator with the same seed replays the draws of a shuffle. The byte mask and the
// random generators keep state between calls, so tests set the mask or the seed before they rely
// on it. VersionCase is one table row: a version text and the parts expected from it.
struct VersionCase {
    const char* version;
    int major, minor, build;
    const char* release;
};

TEST(GameVersionUtilitiesTest, SplitsVersionIntoParts) {
    const VersionCase cases[] = {
        {"1.7.23", 1, 7, 23, "1.7"},
        {"2.10.4", 2, 10, 4, "2.10"},  // the release is the parts' text, not numbers
        {"0.1.0", 0, 1, 0, "0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(GameVersionUtilities::GetMajorRelease(c.version), c.major);
        EXPECT_EQ(GameVersionUtilities::GetMinorRelease(c.version), c.minor);
        EXPECT_EQ(GameVersionUtilities::GetCurrentBuildNumber(c.version), c.build);
        EXPECT_EQ(GameVersionUtilities::GetGameRelease(c.version), c.release);
    }
}

TEST(GameVersionUtilitiesTest, BadVersionsThrowClearErrors) {
    // "1.2" lacks the third part that holds the build, "1.x.3" has a middle part that is no
    // number, and "7" has no second part to form a release such as "1.7".
    EXPECT_THROW(GameVersionUtilities::GetCurrentBuildNumber("1.2"), std::invalid_argument);
    EXPECT_THROW(GameVersionUtilities::GetMinorRelease("1.x.3"), std::invalid_argument);
    EXPECT_THROW(GameVersionUtilities::GetMajorRelease(""), std::invalid_argument);
    EXPECT_THROW(GameVersionUtilities::GetGameRelease("7"), std::invalid_argument);
    // the application's own version always parses
    EXPECT_NO_THROW(GameVersionUtilities::GetGameRelease());
}

class ByteMaskTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Settings come back first and the mask is read from them second; the other way round the
        // mask would be read again from the test's document.
        engine::Settings::Reload();
        StringExtensions::ReloadByteMask();
    }
    void UseMask(const std::string& maskJson) {
        // The mask is spliced in as raw JSON, so a test can also pass null or an array of the
        // wrong length.
        engine::Settings::SetDocumentForTests(R"({"framework":{"byteMask":)" + maskJson + "}}");
        StringExtensions::ReloadByteMask();
    }
};

TEST_F(ByteMaskTest, BytesAreUtf16LowByteFirst) {
    EXPECT_EQ(StringExtensions::GetBytes("AB"), (std::vector<std::uint8_t>{0x41, 0x00, 0x42, 0x00}));
    EXPECT_EQ(BytesExtensions::GetString({0x41, 0x00, 0x42, 0x00}), "AB");
    // é is one unit, 😀 a surrogate pair
    EXPECT_EQ(StringExtensions::GetBytes("\xC3\xA9\xF0\x9F\x98\x80"),
              (std::vector<std::uint8_t>{0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(BytesExtensions::GetString(StringExtensions::GetBytes("Grüße 😀")), "Grüße 😀");
    // Three bytes cannot be split into two-byte units, so the odd one is refused and not dropped.
    EXPECT_THROW(BytesExtensions::GetString({0x41, 0x00, 0x42}), std::invalid_argument);
}

TEST_F(ByteMaskTest, MaskIsSymmetricAndWrapsEvery28Bytes) {
    std::vector<int> mask(28);
    // The entries run from 100 to 127 and are all different, so a mask applied at the wrong offset
    // shows up.
    std::iota(mask.begin(), mask.end(), 100);
    UseMask(engine::json::Json(mask).dump());
    std::string text = "{\"Sheet\":[1,2,3],\"Name\":\"Büro\"}";  // longer than 14 characters: wraps
    std::vector<std::uint8_t> plain = StringExtensions::GetBytes(text);
    std::vector<std::uint8_t> masked = StringExtensions::Mask(text);
    ASSERT_EQ(masked.size(), plain.size());
    // Each byte is XORed with the mask entry at its index modulo 28. Byte 0 is "{", 123 ^ 100 =
    // 31, and byte 28 starts again with entry 100.
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(masked[i], plain[i] ^ (100 + i % 28)) << i;
    // XOR with the same mask twice restores the input, so one function both masks and unmasks.
    // This call also turns masked back into plain bytes, which the next check relies on.
    EXPECT_EQ(StringExtensions::Mask(masked), text);
    EXPECT_EQ(masked, plain);  // Mask(bytes) works in place
}

TEST_F(ByteMaskTest, ShippedMaskRoundTrips) {
    engine::Settings::Reload();
    StringExtensions::ReloadByteMask();
    std::vector<std::uint8_t> masked = StringExtensions::Mask("config sheet");
    // Checks only that masking changes the bytes, so the mask in the settings can be replaced
    // without touching this test.
    EXPECT_NE(masked, StringExtensions::GetBytes("config sheet"));
    EXPECT_EQ(StringExtensions::Mask(masked), "config sheet");
}

TEST_F(ByteMaskTest, MissingOrMalformedMaskIsRefused) {
    // The last entry has the right length of 28, but 300 is more than a byte can hold.
    for (const char* bad : {"null", "[1,2,3]", "[300,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]"}) {
        SCOPED_TRACE(bad);
        UseMask(bad);
        // A bad mask is reported when it is used; reloading it in UseMask passes without an error.
        EXPECT_THROW(StringExtensions::Mask("x"), ByteMaskError);
    }
}

TEST(CryptoHelperTest, DigestsAsLowerCaseHex) {
    EXPECT_EQ(CryptoHelper::CreateMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(CryptoHelper::CreateMD5("é"), engine::hash::Hex(engine::hash::Md5("\xC3\xA9")));  // UTF-8 bytes
    // This digest comes back as 32 raw bytes, not as 64 hex characters.
    EXPECT_EQ(CryptoHelper::GetSHA256Hash("abc").size(), 32u);
    EXPECT_EQ(MD5Helper::CalculateHash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // characters outside ASCII count as one "?" each, a surrogate pair included
    EXPECT_EQ(MD5Helper::CalculateHash("a\xC3\xA9\xF0\x9F\x98\x80"), CryptoHelper::CreateMD5("a??"));
    EXPECT_EQ(MD5Helper::CalculateHash(std::vector<std::uint8_t>{'a', 'b', 'c'}), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(CryptoHelperTest, RandomStringDrawsTwiceFromSharedGenerator) {
    engine::Random::InitState(99);
    std::string a = CryptoHelper::GetRandomString(16);
    // The state after one call must equal that of a generator with the same seed after two draws.
    // A change in the number of draws would shift the results of all later users of the shared
    // generator.
    engine::Random::State after = engine::Random::GetState();
    engine::Random::InitState(99);
    engine::Random::NextUInt();
    engine::Random::NextUInt();
    EXPECT_EQ(after, engine::Random::GetState());
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(CryptoHelper::GetRandomString(64).size(), 64u);
    // 64 characters is the longest string on offer; more is refused and not cut short.
    EXPECT_THROW(CryptoHelper::GetRandomString(65), std::invalid_argument);
}

TEST(MathHelperTest, BezierPassesThroughEndsAndMidpoint) {
    engine::Vector3 p0{0, 0, 0}, p1{1, 2, 0}, p2{4, 0, 1};
    EXPECT_EQ(MathHelper::PointOnBezierCurve(p0, p1, p2, 0), p0);
    EXPECT_EQ(MathHelper::PointOnBezierCurve(p0, p1, p2, 1), p2);
    engine::Vector3 mid = MathHelper::PointOnBezierCurve(p0, p1, p2, 0.5f);
    // At t = 0.5 a quadratic curve weighs its points 1/4, 1/2 and 1/4. Here (6, 4, 1) / 4 gives
    // (1.5, 1, 0.25).
    engine::Vector3 expect = (p0 + 2.f * p1 + p2) / 4.f;
    EXPECT_FLOAT_EQ(mid.x, expect.x);
    EXPECT_FLOAT_EQ(mid.y, expect.y);
    EXPECT_FLOAT_EQ(mid.z, expect.z);
}

TEST(MathHelperTest, NumberHelpers) {
    struct Case {
        float value;
        int step, expect;
    };
    // Rounds up to the next multiple of the step, so 11.4 with step 5 gives 15, while exact
    // multiples such as 10 and 0 stay as they are.
    for (Case c : {Case{2.5f, 5, 5}, Case{10.f, 5, 10}, Case{11.4f, 5, 15}, Case{0.f, 3, 0}, Case{3.5f, 2, 4}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FloatExtension::RoundToNextNumberStep(c.value, c.step), c.expect);
    }
    // A step of zero has no multiples to round to, so it is refused.
    EXPECT_THROW(FloatExtension::RoundToNextNumberStep(1, 0), std::invalid_argument);
    EXPECT_EQ(IntExtension::CountBits(0), 0);
    EXPECT_EQ(IntExtension::CountBits(0b1011), 3);
    // In two's complement -1 has all 32 bits set.
    EXPECT_EQ(IntExtension::CountBits(-1), 32);
    // Positive angles are in degrees and turn counter-clockwise, taking (1, 0) to (0, 1). The
    // tolerance is needed because the cosine of 90 degrees does not come out as exactly zero.
    engine::Vector2 r = Vector2Extension::Rotate({1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);
}

TEST(ColorExtensionsTest, HexAndSaturation) {
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5, then 128, which is 80 in hex. Hex
    // leaves alpha out; HexRGBA adds 0.25 as 64, or 40 in hex.
    EXPECT_EQ(ColorExtensions::Hex({1, 0, 0.5f, 0.25f}), "FF0080");
    EXPECT_EQ(ColorExtensions::HexRGBA({1, 0, 0.5f, 0.25f}), "FF008040");
    EXPECT_EQ(ColorExtensions::Hex({2, -1, 1}), "FF00FF");  // out-of-range channels clamp
    engine::Color grey = ColorExtensions::ChangeSaturation({0.8f, 0.2f, 0.4f, 0.3f}, 0);
    EXPECT_FLOAT_EQ(grey.r, grey.g);
    EXPECT_FLOAT_EQ(grey.g, grey.b);
    // The result is opaque: the 0.3 alpha passed in is not kept.
    EXPECT_FLOAT_EQ(grey.a, 1);
    engine::Color same = ColorExtensions::ChangeSaturation({0.8f, 0.2f, 0.4f}, 1);
    EXPECT_FLOAT_EQ(same.r, 0.8f);
}

// The shuffles must draw exactly as written down: replay the draws on a twin generator.
std::vector<int> ExpectedShuffle(std::vector<int> list, const std::function<int(int)>& draw) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
        // The bound is taken before n goes down, so k can be the last open slot and an element may
        // stay in place. Eight elements take seven draws, with bounds 8 down to 2.
        int k = draw(n);
        --n;
        std::swap(list[k], list[n]);
    }
    return list;
}

TEST(ListExtensionsTest, ShuffleDrawsFromOwnGeneratorInOrder) {
    std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7};
    ListExtensions::SeedRandomGenForTests(42);
    engine::SystemRandom twin(42);
    engine::Random::State engineBefore = engine::Random::GetState();
    ListExtensions::Shuffle(list);
    // The twin has to make the same seven draws here, or it would be out of step for the GetRandom
    // check below.
    EXPECT_EQ(list, ExpectedShuffle({0, 1, 2, 3, 4, 5, 6, 7}, [&](int n) { return twin.Next(n); }));
    EXPECT_EQ(engineBefore, engine::Random::GetState());  // the engine's generator is left alone
    // GetRandom is one draw of Next(0, count)
    int expectIndex = twin.Next(0, 8);
    // Comparing addresses shows that GetRandom returns the element itself and not a copy.
    EXPECT_EQ(&ListExtensions::GetRandom(list), &list[expectIndex]);
}

TEST(ListExtensionsTest, ShuffleByEngineRandomDrawsFromSharedGenerator) {
    engine::Random::InitState(7);
    std::vector<int> original{10, 20, 30, 40, 50};
    std::vector<int> copy = ListExtensions::ShuffledByEngineRandom(original);
    EXPECT_EQ(original, (std::vector<int>{10, 20, 30, 40, 50}));
    // Seeding again rewinds the shared generator, so the replay sees the numbers the shuffle used.
    engine::Random::InitState(7);
    EXPECT_EQ(copy, ExpectedShuffle(original, [](int n) { return engine::Random::Range(0, n); }));
    // the same seed gives the same order
    engine::Random::InitState(7);
    // Shuffles original itself, so it has to come after the replay above, which needs the
    // unshuffled order.
    ListExtensions::ShuffleByEngineRandom(original);
    EXPECT_EQ(original, copy);
}

TEST(ListExtensionsTest, OneElementDrawsNothingAndEmptyPickThrows) {
    ListExtensions::SeedRandomGenForTests(5);
    std::vector<std::string> one(1, std::string("only"));
    ListExtensions::Shuffle(one);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], "only");
    engine::SystemRandom twin(5);
    EXPECT_EQ(ListExtensions::RandomGen().Next(), twin.Next());  // nothing was drawn
    std::vector<int> empty;
    // An empty list has no index to draw, so the pick throws.
    EXPECT_THROW(ListExtensions::GetRandom(empty), std::out_of_range);
}

TEST(ListExtensionsTest, FillAndVisitHelpers) {
    std::vector<int> list{1, 2, 3};
    int sum = 0;
    ListExtensions::ForEach(list, [&](int v, int i) { sum += v * i; });
    EXPECT_EQ(sum, 0 * 1 + 1 * 2 + 2 * 3);
    int next = 0;
    // The factory runs once per slot, from first to last, and the filled list is returned.
    EXPECT_EQ(ListExtensions::Initialize(list, [&] { return ++next; }), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ListExtensions::Initialize(list), (std::vector<int>{0, 0, 0}));

    int grid[2][3];
    int counter = 0;
    // The counter fills 0 to 5 across two rows of three, so row 0 ends with 2 and row 1 starts
    // with 3.
    ArrayExtensions::InitializeValue(grid, [&] { return counter++; });
    EXPECT_EQ(grid[0][2], 2);  // row by row
    EXPECT_EQ(grid[1][0], 3);
    ArrayExtensions::InitializeDefault(grid);
    EXPECT_EQ(grid[1][2], 0);
    std::array<std::string, 2> names{"a", "b"};
    std::string joined;
    ArrayExtensions::ForEach(names, [&](const std::string& s, int i) { joined += s + std::to_string(i); });
    EXPECT_EQ(joined, "a0b1");
    std::map<int, int> m{{1, 10}, {2, 20}};
    // The callback takes a reference, so it changes the values inside the map: 20 becomes 21.
    DictionaryExtensions::ForEachValue(m, [](int& v) { v += 1; });
    EXPECT_EQ(m[2], 21);
}

}  // namespace
