// Small utilities: integer helpers and permutations, identifiers, headers, reachability,
// texture combining and scaling.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/prefs.h"
#include "engine/io/hash.h"
#include "framework/helpers/list_extensions.h"
#include "framework/utilities/math_utilities.h"
#include "framework/utilities/network_helper.h"
#include "framework/utilities/os_and_store_helper.h"
#include "framework/utilities/texture_utilities.h"
#include "framework/utilities/unique_identifier.h"
#include "framework/utilities/www_headers.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"

using namespace game;

namespace {

// A zero operand gives back the other one, and a negative operand still gives a positive factor:
// -12 and 18 yield 6, not -6.
TEST(MathUtilitiesTest, GreatestCommonFactor) {
    struct Case {
        int a, b, gcf;
    };
    for (Case c : {Case{12, 18, 6}, Case{7, 0, 7}, Case{0, 7, 7}, Case{17, 5, 1}, Case{-12, 18, 6}})
        EXPECT_EQ(MathUtilities::GetGreatestCommonFactor(c.a, c.b), c.gcf) << c.a << "," << c.b;
    int x = 1, y = 2;
    MathUtilities::Swap(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
}

// Feeds each index from 0 to len - 1 through the permutation and collects the results in a set. A
// repeated value would be swallowed by the set and leave it smaller than len.
TEST(MathUtilitiesTest, PermutationsMapOntoTheRangeWithoutRepeats) {
    for (int seed = 0; seed < 20; ++seed) {
        // The round starts from a known seed, which the trace prints together with the length, so
        // a failing case can be repeated.
        ListExtensions::SeedRandomGenForTests(seed);
        for (int len : {1, 2, 4, 7, 100}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " len " << len);
            MathUtilities::Permutation p(len);
            // A multiplier that shares a factor with the length would revisit values: steps of 2
            // modulo 4 give 0, 2, 0, 2, while steps of 3 give 0, 3, 2, 1.
            EXPECT_EQ(MathUtilities::GetGreatestCommonFactor(p.Mul, len), 1);
            EXPECT_GE(p.Init, 0);
            // For length 7 the start may be at most 5. For length 1 the bound len - 2 would be -1,
            // so it is clamped and the start has to be 0.
            EXPECT_LE(p.Init, std::max(0, len - 2));
            MathUtilities::Permutation alt(len, true);
            std::set<int> seen, seenAlt;
            for (int i = 0; i < len; ++i) {
                seen.insert(p.GetPermutatedIndex(i));
                seenAlt.insert(alt.GetPermutatedIndexAlt(i));
            }
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(len));
            // The set is ordered, so its last element is the largest value. The alternative
            // mapping is checked for repeats but not for its range.
            EXPECT_EQ(*seen.rbegin(), len - 1);
            EXPECT_EQ(seenAlt.size(), static_cast<std::size_t>(len));
        }
    }
    // A length of zero leaves no index to map to, so the constructor throws.
    EXPECT_THROW(MathUtilities::Permutation(0), std::invalid_argument);
}

TEST(MathUtilitiesTest, UidsFollowTheClassPermutation) {
    const auto& p = Uid::ClassPermutation();
    // The same coprime rule as above, here for the one permutation that the Uid class shares.
    EXPECT_EQ(MathUtilities::GetGreatestCommonFactor(p.Mul, p.Len), 1);
    Uid a, b;
    EXPECT_NE(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b));
}

TEST(WWWHeadersTest, BasicAuthorizationAndFields) {
    // The value is "Basic ", then the Base64 text of user, colon and password.
    EXPECT_EQ(WWWHeaders::CreateAuthorization("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    // An empty password keeps the colon, so "user:" is encoded rather than "user".
    EXPECT_EQ(WWWHeaders::CreateAuthorization("user", ""), "Basic " + engine::hash::Base64Encode("user:"));
    WWWHeaders::Table table;
    // The inner call's result is handed to the outer call and both fields end up in the same
    // table, so these helpers can be chained.
    WWWHeaders::AddCookieHeader(WWWHeaders::AddAuthorizationHeader(table, "u", "p"), "a=b");
    EXPECT_EQ(table.at("Authorization"), WWWHeaders::CreateAuthorization("u", "p"));
    EXPECT_EQ(table.at("Cookie"), "a=b");
    // Adding a field that is already present throws, so a caller can't replace a cookie this way.
    EXPECT_THROW(WWWHeaders::AddHeaderField(table, "Cookie", "c=d"), std::invalid_argument);
}

// A plain TEST without the engine fixture, so these values have to be available without its
// set-up.
TEST(OsAndStoreHelperTest, DesktopCountsAsWindowsWithTheGoogleStore) {
    EXPECT_EQ(OsAndStoreHelper::OS(), "windows");
    EXPECT_EQ(OsAndStoreHelper::AppStore().Name, "google");
    EXPECT_EQ(OsAndStoreHelper::AmazonStore().Scheme, "amzn://");
    EXPECT_FALSE(OsAndStoreHelper::SteamStore().Url.empty());  // from the settings file
}

class UniqueIdentifierTest : public testing_support::EngineTest {};

// With true the identifier is a long hex text, with false it is the device identifier followed by
// a bar and the salt. Whatever was stored first wins until it is deleted.
TEST_F(UniqueIdentifierTest, StoredIdentifierStaysUntilDeleted) {
    EXPECT_EQ(UniqueIdentifier::LoadIdentifier(), "");
    std::string id = UniqueIdentifier::GetUniqueDeviceIdentifier(true, "salt");
    // 128 upper-case hex digits, which is 64 bytes.
    EXPECT_EQ(id.size(), 128u);
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // A different salt makes no difference here because the stored identifier is returned before a
    // new one is made.
    EXPECT_EQ(UniqueIdentifier::GetUniqueDeviceIdentifier(true, "other"), id);
    engine::PlayerPrefs::Reload();  // as after a restart: it was written to disk
    EXPECT_EQ(UniqueIdentifier::Identifier(), id);
    UniqueIdentifier::DeleteIdentifier();
    EXPECT_NE(UniqueIdentifier::GetUniqueDeviceIdentifier(false, "pepper"), id);
    std::string plain = UniqueIdentifier::GenerateNewIdentifier(false, "pepper");
    EXPECT_EQ(plain.substr(0, engine::SystemInfo::deviceUniqueIdentifier().size()),
              engine::SystemInfo::deviceUniqueIdentifier());
    // 7 is the length of "|pepper". The text must be at least that long, or the unsigned
    // subtraction would wrap and substr would throw.
    EXPECT_EQ(plain.substr(plain.size() - 7), "|pepper");
}

class NetworkHelperTest : public testing_support::EngineTest {};

// Starts four requests whose callbacks fill the results map, plus one malformed address that is
// answered without a request. The status has to be exactly 200: 204 is a success code too, but
// counts as unreachable.
TEST_F(NetworkHelperTest, ReachableOnlyWithStatus200) {
    testing_support::LoopbackServer server;
    server.Reply("/ok", {.status = 200});
    server.Reply("/moved", {.status = 204});
    std::map<std::string, bool> results;
    for (std::string path : {"/ok", "/moved", "/missing"})
        NetworkHelper::IsUrlReachable(server.Url(path), [&, path](bool r) { results[path] = r; });
    NetworkHelper::IsUrlReachable("http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort()),
                                  [&](bool r) { results["refused"] = r; });
    // Starts as true, so that false afterwards proves the callback has run. No frames are pumped
    // in between, so it ran inside the call itself.
    bool malformed = true;
    auto call = NetworkHelper::IsUrlReachable("http://exa mple.org/", [&](bool r) { malformed = r; });
    EXPECT_FALSE(call.valid());
    EXPECT_FALSE(malformed);
    // This has to be an ASSERT: the map's operator[] inserts false for an absent key, so the
    // EXPECT_FALSE checks below would pass even if a callback had never come.
    ASSERT_TRUE(testing_support::PumpUntil([&] { return results.size() == 4; }));
    EXPECT_TRUE(results["/ok"]);
    EXPECT_FALSE(results["/moved"]);
    EXPECT_FALSE(results["/missing"]);
    EXPECT_FALSE(results["refused"]);
    // A HEAD request asks for the status without transferring a body.
    EXPECT_EQ(server.RequestsTo("/ok").at(0).method, "HEAD");
    // A percent sign needs two hex digits after it, so "%4" is refused and "%41" accepted. A
    // relative address is well formed as well.
    EXPECT_FALSE(NetworkHelper::IsWellFormedAddress("http://x/%4"));
    EXPECT_TRUE(NetworkHelper::IsWellFormedAddress("relative/path?q=%41"));
}

TEST(TextureUtilitiesTest, CombineBlendsOnlyWhenAskedAndKeepsTheOverlay) {
    const engine::Color red = engine::Color::red(), halfBlue{0, 0, 1, 0.5f};
    // Both modes run on fresh textures, so the first pass can't colour the second.
    for (bool merge : {false, true}) {
        SCOPED_TRACE(merge);
        engine::Texture2D background(4, 4), overlay(2, 1);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y) background.SetPixel(x, y, red);
        overlay.SetPixel(0, 0, engine::Color::green());
        overlay.SetPixel(1, 0, halfBlue);
        // With the offset at (1, 2), overlay pixel (0, 0) lands on background pixel (1, 2) and
        // overlay pixel (1, 0) on (2, 2).
        TextureCombine::Combine(background, overlay, {1.7f, 2.2f}, merge,
                                true);  // offset truncates to (1, 2)
        EXPECT_EQ(background.GetPixel(1, 2), engine::Color::green());
        engine::Color written = background.GetPixel(2, 2);
        // Halfway between half-transparent blue and red, which gives 0.5 for both the red and the
        // blue channel.
        engine::Color blended = engine::Color::Lerp(halfBlue, red, 0.5f);
        if (merge) {
            EXPECT_NEAR(written.r, blended.r, 0.01);
            EXPECT_NEAR(written.b, blended.b, 0.01);
        } else {
            // Without merging, the overlay pixel replaces the background as it is, including its
            // alpha of 0.5.
            EXPECT_NEAR(written.b, 1, 0.01);
            EXPECT_NEAR(written.a, 0.5, 0.01);
        }
        EXPECT_EQ(background.GetPixel(0, 0), red);
        EXPECT_NEAR(overlay.GetPixel(1, 0).a, 0.5, 0.01);  // the overlay is unchanged
    }
}

TEST(TextureUtilitiesTest, ScalingAndSpriteColour) {
    engine::Texture2D source(2, 2);
    source.SetPixel(0, 0, engine::Color::black());
    source.SetPixel(1, 0, engine::Color::white());
    source.SetPixel(0, 1, engine::Color::red());
    source.SetPixel(1, 1, engine::Color::blue());
    // Doubling the size makes a source pixel cover a 2 x 2 block: target (1, 1) falls back to
    // source (0, 0), (2, 0) to (1, 0) and (3, 3) to (1, 1).
    auto point = TextureScale::ScalePoint(source, 4, 4);
    EXPECT_EQ(point->width(), 4);
    EXPECT_EQ(point->GetPixel(1, 1), engine::Color::black());
    EXPECT_EQ(point->GetPixel(2, 0), engine::Color::white());
    EXPECT_EQ(point->GetPixel(3, 3), engine::Color::blue());
    auto bilinear = TextureScale::ScaleBilinear(source, 1, 1);
    EXPECT_EQ(bilinear->GetPixel(0, 0), engine::Color::black());  // samples at (0, 0)
    EXPECT_THROW(TextureScale::ScalePoint(source, 0, 1), std::invalid_argument);

    auto texture = std::make_shared<engine::Texture2D>(source);
    auto sprite = engine::Sprite::Create(texture, {0, 0, 2, 2});
    EXPECT_EQ(SpriteColorPicker::PickSpriteColor(*sprite, {0, 0}),
              engine::Color::blue());  // centre pixel (1, 1)
    // Positions count from the sprite's centre, so negative ones are valid. This one yields the
    // colour of pixel (0, 0).
    EXPECT_EQ(SpriteColorPicker::PickSpriteColor(*sprite, {-1, -1}), engine::Color::black());
}

}  // namespace
