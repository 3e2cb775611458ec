// The download cache: index file, expiry, file names and recovery from bad files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/core/atomic_file.h"
#include "engine/gfx/backend.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "framework/cache/abstract_cache.h"
#include "framework/cache/texture_cache.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

/// A cache of plain texts; the text "unreadable" cannot be turned back into an object.
class TextCache : public AbstractCache<std::string> {
  public:
    using AbstractCache<std::string>::AddToCache;
    // Turns the text into bytes and hands it to the base overload. This override would hide that
    // overload by name, which is why the using declaration above is needed.
    void AddToCache(const std::string& key, const std::string& text, const std::string& expireDate) override {
        AddToCache(key, engine::ToBytes(text), expireDate);
    }

  protected:
    // Ends at once without any work; the tests of this class fill the cache by AddToCache only.
    engine::Routine DownloadAndCache(std::string, std::string) override { co_return; }
    std::string ObjectFromBytes(const engine::Bytes& bytes) override {
        std::string text = engine::ToString(bytes);
        // Throwing is how a subclass reports bytes it cannot read; the cache is expected to catch
        // this and drop the entry.
        if (text == "unreadable") throw std::runtime_error("bad record");
        return text;
    }
};

// Tests play a restart by opening a second component on the same folder. The first one stays
// alive, so what the second knows comes from disk.
class CacheTest : public testing_support::EngineTest {
  protected:
    void TearDown() override {
        // The hook is global. Clearing it here also covers a test that ended early, which would
        // otherwise leave later writes failing.
        engine::SetAtomicWriteHookForTests(nullptr);
        EngineTest::TearDown();
    }
    /// A fresh cache component, as after a restart.
    TextCache* OpenCache(const std::string& name = "Versions") {
        // The counter gives each cache object its own name, as several live side by side in one
        // test.
        auto* go = engine::GameObject::Create("Cache" + std::to_string(opened_++));
        auto* cache = go->AddComponent<TextCache>();
        cache->LoadCache(name);
        return cache;
    }
    std::string Read(TextCache* cache, const std::string& key) {
        std::string out;
        // The marker tells a miss apart from an entry whose text is empty.
        return cache->TryGetCachedEntity(key, out) ? out : "<none>";
    }
    // Goes through the cache's own formatter, so the date is sure to be in a form the cache can
    // read.
    static std::string Past() {
        return AbstractCacheBase::FormatExpireDate(std::chrono::system_clock::now() - std::chrono::hours(1));
    }
    static std::string Future() {
        return AbstractCacheBase::FormatExpireDate(std::chrono::system_clock::now() + std::chrono::hours(24));
    }
    int opened_ = 0;
};

// Pins the hash, since it names the files on disk; an empty key has a usable name too.
TEST(CacheFileNameTest, HashMatchesKnownNames) {
    struct Case {
        const char* key;
        const char* file;
    };
    for (Case c : {Case{"abc", "418632AA"}, Case{"", "162A16FE"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(AbstractCacheBase::GetUrlHash(c.key), c.file);
    }
    // a text stops at its first NUL unit, as the hash always did
    EXPECT_EQ(AbstractCacheBase::GetUrlHash(std::string("abc\0def", 7)), "418632AA");
    // However long the key is, and whatever slashes or question marks it holds, the result must be
    // a plain file name of at most eight characters.
    std::string name = AbstractCacheBase::GetUrlHash("https://example.org/a/very/long/path?x=1");
    EXPECT_TRUE(engine::files::CheckName(name));
    EXPECT_LE(name.size(), 8u);
}

TEST_F(CacheTest, EntriesSurviveRestartWithTheIndexFormat) {
    TextCache* cache = OpenCache();
    cache->AddToCache("v1", std::string("{\"id\":1}"), "");
    EXPECT_EQ(Read(cache, "v1"), "{\"id\":1}");

    fs::path folder = dataDir() / "Cache" / "Versions";
    EXPECT_EQ(cache->PathToCache(), folder);
    EXPECT_TRUE(fs::exists(folder / AbstractCacheBase::GetUrlHash("v1")));
    // The index is parsed as raw JSON instead of through the cache, so a renamed field fails here
    // even if the cache could still read its own output.
    auto index = engine::json::Parse(*engine::files::ReadText(folder / "cache.json"));
    const auto& entry = index.at("CachedFiles").at(0);
    EXPECT_EQ(entry.at("Key"), "v1");
    EXPECT_EQ(entry.at("Obj").at("FileName"), AbstractCacheBase::GetUrlHash("v1"));
    EXPECT_EQ(entry.at("Obj").at("Url"), "v1");
    // This hash is taken over the content, while FileName above is a hash of the key.
    EXPECT_EQ(entry.at("Obj").at("Hash"), AbstractCacheBase::HashData(std::string_view("{\"id\":1}")));
    EXPECT_EQ(entry.at("Obj").at("ExpireDate"), "");
    // The exact time is not known to the test, so a lower bound is enough to catch a stamp left at
    // zero.
    EXPECT_GT(entry.at("Obj").at("CreationTimestamp").get<std::int64_t>(), 1600000000);

    TextCache* again = OpenCache();
    EXPECT_TRUE(again->HasCached("v1"));
    EXPECT_EQ(Read(again, "v1"), "{\"id\":1}");
}

TEST_F(CacheTest, AddingACachedKeyChangesNothing) {
    TextCache* cache = OpenCache();
    // Switched on for the warning that is counted below.
    cache->ShowLogs = true;
    cache->AddToCache("k", std::string("first"), "");
    // The first content wins. A key has to leave the cache before something else can be stored
    // under it.
    cache->AddToCache("k", std::string("second"), "");
    EXPECT_EQ(Read(cache, "k"), "first");
    EXPECT_EQ(cache->GetCachedEntities().size(), 1u);
    EXPECT_EQ(log().Count("[Cache] - File already cached! Not caching again!", engine::LogType::Warning), 1);
}

TEST_F(CacheTest, IndexSurvivesCrashBetweenEntryAndIndex) {
    TextCache* cache = OpenCache();
    cache->AddToCache("old", std::string("kept"), "");
    // The entry's file is written, then the program dies while replacing the index.
    engine::SetAtomicWriteHookForTests(
        [](const fs::path& tmp) { return tmp.filename().string().find("cache.json") == std::string::npos; });
    // The hook returns false for the temporary file of the index only. The entry's file therefore
    // lands on disk while the old index stays in place, and no entry points to the new file.
    cache->AddToCache("new", std::string("lost"), "");
    engine::SetAtomicWriteHookForTests(nullptr);

    TextCache* restarted = OpenCache();
    // The index is replaced as a whole or not at all, so entries from before the crash are still
    // readable.
    EXPECT_EQ(Read(restarted, "old"), "kept");
    EXPECT_FALSE(restarted->HasCached("new"));
    // The file left over from the crash has the same name, being derived from the same key, and
    // must not stop the key from being cached again.
    restarted->AddToCache("new", std::string("fresh"), "");
    EXPECT_EQ(Read(restarted, "new"), "fresh");
    // Read through yet another component, which proves that the index reached the disk this time.
    EXPECT_EQ(Read(OpenCache(), "new"), "fresh");
}

TEST_F(CacheTest, CorruptOrTruncatedIndexStartsEmpty) {
    // Three kinds of damage: JSON cut off in the middle, text that is no JSON, and valid JSON with
    // a number where the list belongs.
    for (const char* bad : {"{\"CachedFiles\":[{\"Obj\":{\"Hash\"", "not json", "{\"CachedFiles\":7}"}) {
        SCOPED_TRACE(bad);
        // Without this the warnings of earlier cases would add up and the count of 1 would fail.
        log().Clear();
        ASSERT_TRUE(engine::files::WriteText(dataDir() / "Cache" / "Broken" / "cache.json", bad));
        TextCache* cache = OpenCache("Broken");
        EXPECT_TRUE(cache->GetCachedEntities().empty());
        EXPECT_EQ(log().Count("unreadable", engine::LogType::Warning), 1);
        // A bad index must not block the cache: the next add writes a good one, which a new
        // component can load.
        cache->AddToCache("k", std::string("v"), "");
        EXPECT_EQ(Read(OpenCache("Broken"), "k"), "v");
    }
}

TEST_F(CacheTest, EntryWhoseFileIsGoneIsDroppedOnce) {
    TextCache* cache = OpenCache();
    cache->AddToCache("a", std::string("A"), "");
    cache->AddToCache("b", std::string("B"), "");
    // Only the file goes; the index on disk still lists the key, and loading has to notice the
    // gap.
    fs::remove(cache->GetCachedFile("a"));

    log().Clear();
    TextCache* restarted = OpenCache();
    EXPECT_EQ(restarted->GetCachedEntities().size(), 1u);
    EXPECT_EQ(log().Count("Dropped 1 entries", engine::LogType::Warning), 1);
    EXPECT_EQ(Read(restarted, "b"), "B");
    log().Clear();
    OpenCache();  // the index was rewritten: nothing to drop any more
    EXPECT_EQ(log().Count("Dropped"), 0);

    // A file that goes while the game runs: the entry goes, and the key can be cached again.
    fs::remove(restarted->GetCachedFile("b"));
    // HasCached looks at the disk as well as the list, and a missing file removes the entry. That
    // is why the add below is accepted and leaves one entry instead of two.
    EXPECT_FALSE(restarted->HasCached("b"));
    restarted->AddToCache("b", std::string("B2"), "");
    EXPECT_EQ(Read(restarted, "b"), "B2");
    EXPECT_EQ(restarted->GetCachedEntities().size(), 1u);
}

// The index stores a file name for each entry, so loading must not rely on those names staying
// inside the cache folder.
TEST_F(CacheTest, FileNamesThatLeaveTheFolderAreNeverTouched) {
    fs::path outside = dataDir() / "Cache" / "precious.txt";
    ASSERT_TRUE(engine::files::WriteText(outside, "keep me"));
    ASSERT_TRUE(engine::files::WriteText(dataDir() / "Cache" / "Evil" / "0", "x"));
    CacheWrapper index;
    // Three ways out: a relative path to the parent, an absolute path, and a path that first
    // enters a subfolder.
    for (const std::string& name :
         std::vector<std::string>{"../precious.txt", outside.string(), "sub/../../precious.txt"}) {
        UrlEntityPair pair;
        pair.Key = name;
        // The expire date lies in the past, so an entry that got through loading would have its
        // file deleted by the clean-up below.
        pair.Obj = {Past(), "", name, name, 0};
        index.CachedFiles.push_back(pair);
    }
    ASSERT_TRUE(engine::files::WriteText(dataDir() / "Cache" / "Evil" / "cache.json", engine::json::ToText(index)));

    TextCache* cache = OpenCache("Evil");
    // The entries are refused while loading, before a later step can act on their names.
    EXPECT_TRUE(cache->GetCachedEntities().empty());
    EXPECT_EQ(log().Count("Dropped 3 entries", engine::LogType::Warning), 1);
    // Both calls delete files, so both are run before the outside file is checked.
    cache->CleanUpCache();
    cache->ClearCache();
    EXPECT_EQ(*engine::files::ReadText(outside), "keep me");
}

TEST_F(CacheTest, CleanUpRemovesOnlyExpiredEntriesInOrder) {
    TextCache* cache = OpenCache();
    // An empty date means the entry does not expire.
    cache->AddToCache("never", std::string("1"), "");
    cache->AddToCache("expired", std::string("2"), Past());
    cache->AddToCache("later", std::string("3"), Future());
    // A date that cannot be read counts as expired: the entry goes, with one warning.
    cache->AddToCache("garbled", std::string("4"), "the 31st of Nevember");
    fs::path expiredFile = cache->GetCachedFile("expired");
    cache->CleanUpCache();

    std::vector<std::string> keys;
    // Listing through a new component shows that the clean-up saved the index, and that the
    // remaining entries kept their order.
    for (const auto& e : OpenCache()->GetCachedEntities()) keys.push_back(e.Url);
    EXPECT_EQ(keys, (std::vector<std::string>{"never", "later"}));
    EXPECT_FALSE(fs::exists(expiredFile));
    EXPECT_TRUE(fs::exists(cache->GetCachedFile("never")));
    EXPECT_TRUE(fs::exists(cache->GetCachedFile("later")));
    EXPECT_FALSE(fs::exists(cache->GetCachedFile("garbled")));
    EXPECT_EQ(log().Count("unreadable expire date", engine::LogType::Warning), 1);
}

TEST(CacheDateTest, ExpireDatesReadBackAsLocalTime) {
    // The text form holds whole seconds only, so a finer time would not compare equal after the
    // round trip.
    auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    EXPECT_EQ(AbstractCacheBase::ParseExpireDate(AbstractCacheBase::FormatExpireDate(now)), now);
    // Month comes first and the clock has twelve hours: 1:05:09 PM on May 1 equals 13:05:09 in the
    // ISO form.
    auto a = AbstractCacheBase::ParseExpireDate("5/1/2024 1:05:09 PM");
    auto b = AbstractCacheBase::ParseExpireDate("2024-05-01T13:05:09");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    // 12 AM is midnight, and a date without a time means midnight as well.
    EXPECT_EQ(AbstractCacheBase::ParseExpireDate("5/1/2024 12:00:00 AM"),
              AbstractCacheBase::ParseExpireDate("2024-05-01"));
    // Covers an empty text, month 13, February 30, February 29 outside a leap year, hour 13
    // together with PM, a word, and extra text after a good date. The empty text is no date to the
    // parser, although the clean-up keeps entries that have one.
    for (const char* bad :
         {"", "2024-13-01", "2/30/2024", "2023-02-29", "5/1/2024 13:00:00 PM", "tomorrow", "2024-05-01 x"})
        EXPECT_FALSE(AbstractCacheBase::ParseExpireDate(bad)) << bad;
}

TEST_F(CacheTest, RemovedKeyStaysGoneAfterRestartWithoutSave) {
    TextCache* cache = OpenCache();
    cache->AddToCache("gone", std::string("x"), "");
    cache->AddToCache("stays", std::string("y"), "");
    // No save call follows, so the removal has to write the index by itself.
    cache->RemoveFromCache("gone");
    // The path is worked out from the key, so it can still be asked for after the entry is gone.
    EXPECT_FALSE(fs::exists(cache->GetCachedFile("gone")));
    TextCache* restarted = OpenCache();
    EXPECT_FALSE(restarted->HasCached("gone"));
    EXPECT_TRUE(restarted->HasCached("stays"));

    // Clearing takes the index file along with the entry files and the list in memory.
    restarted->ClearCache();
    EXPECT_FALSE(fs::exists(restarted->PathToCacheConfig()));
    EXPECT_FALSE(fs::exists(restarted->GetCachedFile("stays")));
    EXPECT_TRUE(restarted->GetCachedEntities().empty());
}

TEST_F(CacheTest, HashCheckSeesStaleHashesAndChangedFiles) {
    TextCache* cache = OpenCache();
    cache->AddToCache("k", std::string("content"), "");
    std::string hash = AbstractCacheBase::HashData(engine::ToBytes("content"));
    // With a second argument the key counts as cached only if the content has that hash.
    EXPECT_TRUE(cache->HasCached("k", hash));
    EXPECT_FALSE(cache->HasCached("k", AbstractCacheBase::HashData(engine::ToBytes("other"))));
    // Changes the file behind the cache's back. The entry still records the old hash, so the next
    // check can fail only if the bytes on disk are hashed again.
    ASSERT_TRUE(engine::files::WriteText(cache->GetCachedFile("k"), "tampered"));
    EXPECT_FALSE(cache->HasCached("k", hash));
}

TEST_F(CacheTest, UnreadableCachedObjectIsDropped) {
    TextCache* cache = OpenCache();
    cache->AddToCache("k", std::string("unreadable"), "");
    // Starts with some text to show that a failed read empties the output instead of leaving the
    // old value.
    std::string out = "stale";
    // The exception from ObjectFromBytes stops inside the cache: the caller sees false, and the
    // entry and its file are removed.
    EXPECT_FALSE(cache->TryGetCachedEntity("k", out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(cache->HasCached("k"));
    EXPECT_FALSE(fs::exists(cache->GetCachedFile("k")));
    EXPECT_EQ(log().Count("bad record", engine::LogType::Warning), 1);
}

TEST_F(CacheTest, FailedFileWriteIsLoggedAndReadsAsNotCached) {
    TextCache* cache = OpenCache();
    // Refuses all atomic writes, whatever the file.
    engine::SetAtomicWriteHookForTests([](const fs::path&) { return false; });
    cache->AddToCache("k", std::string("v"), "");
    engine::SetAtomicWriteHookForTests(nullptr);
    EXPECT_EQ(log().Count("Error while trying to write to cache", engine::LogType::Error), 1);
    // The failure reaches the caller only through the log and this answer; AddToCache does not
    // throw.
    EXPECT_FALSE(cache->HasCached("k"));
}

/// A stand-in picture codec (magic bytes, size, raw pixels) unless a real one is installed, so that
/// these tests see the cache and not the codec.
class FakeCodec : public engine::gfx::ImageCodec {
  public:
    // Expects a magic byte, an unused byte, width, height, then four bytes per pixel, row by row.
    // Anything else gives no picture, and the error text is left untouched.
    std::optional<engine::gfx::Bitmap> Decode(const std::vector<uint8_t>& b, std::string* error) override {
        // The length is tested first, since the header bytes are read right after it.
        if (b.size() < 4 || (b[0] != 0x89 && b[0] != 0xFF)) return std::nullopt;
        int w = b[2], h = b[3];
        // The size must match exactly: 4 by 3 pixels take 4 + 4 * 12 = 52 bytes, so a cut-off file
        // is rejected before the loop reads it.
        if (b.size() != 4u + 4u * w * h) return std::nullopt;
        engine::gfx::Bitmap bmp(w, h);
        // Index i becomes column i % w and row i / w; with width 4, i = 9 is column 1 of row 2.
        for (int i = 0; i < w * h; ++i) bmp.Set(i % w, i / w, {b[4 + 4 * i], b[5 + 4 * i], b[6 + 4 * i], b[7 + 4 * i]});
        return bmp;
    }
    std::vector<uint8_t> EncodePng(const engine::gfx::Bitmap& bmp) override { return Encode(bmp, 0x89); }
    // The quality is ignored and pixels are kept exactly; only the first byte tells the two
    // formats apart.
    std::vector<uint8_t> EncodeJpg(const engine::gfx::Bitmap& bmp, int) override { return Encode(bmp, 0xFF); }

  private:
    static std::vector<uint8_t> Encode(const engine::gfx::Bitmap& bmp, uint8_t magic) {
        // Width and height take one byte each, so a side may have at most 255 pixels.
        std::vector<uint8_t> out{magic, 0, static_cast<uint8_t>(bmp.width()), static_cast<uint8_t>(bmp.height())};
        for (int y = 0; y < bmp.height(); ++y)
            for (int x = 0; x < bmp.width(); ++x) {
                auto c = bmp.At(x, y);
                out.insert(out.end(), {c.r, c.g, c.b, c.a});
            }
        return out;
    }
};

class TextureCacheTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The codec is global to the process. It is set only when there is none, and remembered so
        // that teardown removes just what this fixture put in.
        if (!engine::gfx::Backends::imageCodec()) {
            engine::gfx::Backends::SetImageCodec(std::make_shared<FakeCodec>());
            installed_ = true;
        }
    }
    void TearDown() override {
        if (installed_) engine::gfx::Backends::SetImageCodec(nullptr);
        EngineTest::TearDown();
    }
    bool installed_ = false;
};

TEST_F(TextureCacheTest, StoresJpegOrPngByKeyAndDecodes) {
    auto* cache = engine::GameObject::Create("Textures")->AddComponent<TextureCache>();
    cache->LoadCache("Icons");
    // Texture caches sit in a Textures folder of their own below Cache.
    EXPECT_EQ(cache->PathToCache(), dataDir() / "Cache" / "Textures" / "Icons");
    // The sides differ so that swapping width and height would show.
    auto texture = std::make_shared<engine::Texture2D>(4, 3);
    texture->SetPixel(1, 2, engine::Color::red());
    cache->AddToCache("http://x/a.png", texture, "");
    cache->AddToCache("http://x/b.jpg", texture, "");
    cache->AddToCache(".jpg", texture, "");  // too short to count as a jpg name

    // Stored names are hashes without an extension, so the format can be told only from the first
    // byte of the file.
    auto magic = [&](const std::string& key) { return engine::files::ReadBytes(cache->GetCachedFile(key))->at(0); };
    EXPECT_EQ(magic("http://x/a.png"), 0x89);  // PNG
    EXPECT_EQ(magic("http://x/b.jpg"), 0xFF);  // JPEG
    EXPECT_EQ(magic(".jpg"), 0x89);

    engine::TexturePtr back;
    ASSERT_TRUE(cache->TryGetCachedEntity("http://x/a.png", back));
    EXPECT_EQ(back->width(), 4);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->GetPixel(1, 2), engine::Color::red());
}

TEST_F(TextureCacheTest, DownloadCachesAndReports) {
    // Serves the pictures from this machine, so the test needs no outside network.
    testing_support::LoopbackServer server;
    auto png = engine::Texture2D(2, 2).EncodeToPNG();
    server.Reply("/pic.png", {.body = std::string(png.begin(), png.end()), .contentType = "image/png"});
    server.Reply("/missing.png", {.status = 404});

    auto* cache = engine::GameObject::Create("Textures")->AddComponent<TextureCache>();
    cache->LoadCache("Web");
    std::vector<std::string> reported;
    cache->EventFileDownloaded.Add([&](const std::string& url, const engine::TexturePtr&) { reported.push_back(url); });
    // The failing address is asked for first, which also shows that a 404 does not hold back the
    // download after it.
    cache->DownloadToCache(server.Url("/missing.png"), "");
    cache->DownloadToCache(server.Url("/pic.png"), "");
    // Waits for both requests, as the good picture may be reported before the other one has been
    // answered.
    ASSERT_TRUE(testing_support::PumpUntil([&] { return !reported.empty() && server.requestCount() == 2; }));
    // The condition is never true, so this just runs on for a while to let a wrong late report for
    // the missing picture arrive.
    testing_support::PumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(reported, std::vector<std::string>{server.Url("/pic.png")});
    EXPECT_TRUE(cache->HasCached(server.Url("/pic.png")));
    EXPECT_FALSE(cache->HasCached(server.Url("/missing.png")));
}

}  // namespace
