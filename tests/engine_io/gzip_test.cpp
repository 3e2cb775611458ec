/*
 * Compresses text to gzip bytes and reads it back, both through the direct calls and through a job
 * that works while frames go on. The direct tests feed Decompress whole, joined, cut and altered
 * streams and match part of the error text it fills in. The job tests run on the engine fixture: a
 * routine awaits the job, then takes its bytes, and the result is compared with what the direct
 * call yields for the same text.
 */
#include "engine/io/gzip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/io/hash.h"
#include "support/engine_fixture.h"

namespace {

namespace gzip = engine::gzip;

TEST(Gzip, RoundTrips) {
    std::string big;
    // The entries differ by just their number, so the text repeats enough to pack below a fifth of
    // its size, which the last check asks for.
    for (int i = 0; i < 20000; ++i) big += "{\"key" + std::to_string(i) + "\":\"v\u00e4lue\"},";
    for (const std::string& text :
         {std::string(), std::string("{\"sgid\":\"x\"}"), std::string("\xe2\x82\xac \xc3\xa9"), big}) {
        engine::Bytes gz = gzip::Compress(text);
        ASSERT_TRUE(gzip::IsGzip(gz));
        std::string error;
        auto back = gzip::Decompress(gz, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, text);
    }
    EXPECT_LT(gzip::Compress(big).size(), big.size() / 5);
}

TEST(Gzip, EmptyTextIsAValidStream) {
    engine::Bytes gz = gzip::Compress("");
    // Ten bytes of fixed header and eight of trailer make 18.
    EXPECT_GE(gz.size(), 18u);  // header and trailer
    EXPECT_EQ(gzip::Decompress(gz).value(), "");
}

TEST(Gzip, ConcatenatedMembersAreReadInOrder) {
    engine::Bytes a = gzip::Compress("first,"), b = gzip::Compress("second");
    // The second stream starts right behind the first one's trailer, so Decompress has to go on
    // after a finished member instead of stopping there.
    a.insert(a.end(), b.begin(), b.end());
    EXPECT_EQ(gzip::Decompress(a).value(), "first,second");
}

TEST(Gzip, BadInputIsAnError) {
    engine::Bytes good = gzip::Compress(std::string(5000, 'x') + "tail");
    // The front half keeps the magic bytes, so the failure is "cut short" and not "not in the gzip
    // format".
    engine::Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    engine::Bytes damaged = good;
    // The fixed gzip header takes bytes 0 to 9, so offsets 12 and 13 lie behind it and the magic
    // stays intact.
    damaged[12] ^= 0xff;
    damaged[13] ^= 0x55;
    engine::Bytes badTrailer = good;
    // The last eight bytes are the checksum and then the length, four each, so size - 6 is the
    // third checksum byte.
    badTrailer[badTrailer.size() - 6] ^= 1;  // CRC
    engine::Bytes trailing = good;
    trailing.push_back('!');
    struct Case {
        const char* name;
        engine::Bytes data;
        const char* message;
    };
    const Case cases[] = {
        {"plain json", engine::ToBytes("{\"a\":1}"), "not in the gzip format"},
        {"empty", {}, "not in the gzip format"},
        {"magic only", {0x1f, 0x8b}, "cut short"},
        {"cut short", cut, "cut short"},
        {"damaged", damaged, "damaged"},
        {"bad crc", badTrailer, "damaged"},
        {"trailing bytes", trailing, "after the end"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(gzip::Decompress(c.data, &error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST(Gzip, SizeLimitStopsABomb) {
    // 64 MB of zeros packs into about 64 kB.
    engine::Bytes bomb = gzip::Compress(std::string(64u * 1024 * 1024, '\0'), 9);
    EXPECT_LT(bomb.size(), 200u * 1024);
    std::string error;
    // The limit counts unpacked bytes. The packed input is under 200 kB and would pass a 1 MB
    // limit itself.
    EXPECT_FALSE(gzip::Decompress(bomb, &error, 1024 * 1024));
    EXPECT_NE(error.find("limit of 1048576 bytes"), std::string::npos) << error;
    // Exactly at the limit is fine.
    engine::Bytes exact = gzip::Compress(std::string(1000, 'a'));
    EXPECT_TRUE(gzip::Decompress(exact, nullptr, 1000));
    EXPECT_FALSE(gzip::Decompress(exact, nullptr, 999));
}

struct Holder : engine::Component {};

class CompressJobTest : public testing_support::EngineTest {};

// The text is taken by value because the coroutine outlives the call that creates it. Both
// pointers must stay valid until it ends; no suspension lies between the two writes, so a caller
// that sees frameDone set also finds the bytes.
engine::Routine CompressInRoutine(std::string text, engine::Bytes* out, int* frameDone) {
    auto job = gzip::CompressJob::Start(std::move(text));
    co_await job;
    *frameDone = static_cast<int>(engine::Time::frameCount());
    *out = job.Take();
}

TEST_F(CompressJobTest, RoutineAwaitsTheJob) {
    std::string text;
    for (int i = 0; i < 50000; ++i) text += "line " + std::to_string(i) + "\n";
    auto* holder = engine::GameObject::Create("holder")->AddComponent<Holder>();
    engine::Bytes out;
    int frameDone = -1;
    holder->StartRoutine(CompressInRoutine(text, &out, &frameDone));
    EXPECT_EQ(frameDone, -1);  // never finishes inside the call that started it
    // Headless frames take no time; give the worker real time between them.
    ASSERT_TRUE(RunUntil(
        [&] {
            if (frameDone < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return frameDone >= 0;
        },
        10000));
    EXPECT_EQ(gzip::Decompress(out).value(), text);
    EXPECT_EQ(out, gzip::Compress(text));  // the same bytes as the synchronous form
}

// The first job is destroyed at the end of its own block, perhaps while two million bytes are
// still being packed, and the next job must work regardless.
TEST_F(CompressJobTest, AbandonedJobIsHarmless) {
    { auto job = gzip::CompressJob::Start(std::string(2000000, 'z')); }
    auto job = gzip::CompressJob::Start("abc");
    engine::Bytes out = job.Take();  // waits when not done yet
    EXPECT_TRUE(job.done());
    EXPECT_TRUE(job.error().empty());
    EXPECT_EQ(gzip::Decompress(out).value(), "abc");
    gzip::CompressJob none;
    // A job that was never started counts as done, so Take has nothing to wait for.
    EXPECT_TRUE(none.done());
    EXPECT_TRUE(none.Take().empty());
}

}  // namespace
