// gzip of a 1 MB JSON text and the JSON round-trip of a record with 1,000 entries.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "engine/io/gzip.h"
#include "engine/io/hash.h"
#include "engine/io/json.h"

namespace {

using engine::json::Field;

// Fields ties each JSON key to a member, and this one list serves both writing and reading. The
// members mix text, numbers, a flag and a list, so the timings take in each of these kinds.
struct Entry {
    std::string Name;
    int Level = 0;
    double Price = 0;
    std::int64_t Stamp = 0;
    bool Unlocked = false;
    std::vector<int> Slots;
    static auto Fields() {
        return std::make_tuple(Field("Name", &Entry::Name), Field("Level", &Entry::Level),
                               Field("Price", &Entry::Price), Field("Stamp", &Entry::Stamp),
                               Field("Unlocked", &Entry::Unlocked), Field("Slots", &Entry::Slots));
    }
};

struct Save {
    std::vector<Entry> Entries;
    std::map<std::string, std::string> Blobs;
    static auto Fields() { return std::make_tuple(Field("Entries", &Save::Entries), Field("Blobs", &Save::Blobs)); }
};

// Derives every value from the index, so each run measures the same text. For i = 3 the entry is
// "entry_3" with level 3, price 4.12, stamp 1700000003, unlocked, slots 3 to 6, and the blob
// "key3" holds "value of blob 21".
Save MakeSave(int n) {
    Save s;
    for (int i = 0; i < n; ++i) {
        // The braces fill Entry by position, so these values must keep the order in which its
        // members are declared.
        s.Entries.push_back({"entry_" + std::to_string(i),
                             i % 40,
                             i * 1.37 + 0.01,
                             1700000000LL + i,
                             i % 3 == 0,
                             {i, i + 1, i + 2, i + 3}});
        s.Blobs["key" + std::to_string(i)] = "value of blob " + std::to_string(i * 7);
    }
    return s;
}

// Distinct entries, so that the text packs about as well as a real save does.
std::string MegabyteOfJson() {
    std::string text = engine::json::ToText(MakeSave(8000));
    // Gives exactly 1,048,576 bytes whatever the writer produced: a longer text is cut, a shorter
    // one is filled with zero bytes. The result need not be valid JSON, so it suits gzip and
    // hashing but not the read benchmarks.
    text.resize(1024 * 1024);
    return text;
}

void BM_GzipCompress1MB(benchmark::State& state) {
    std::string text = MegabyteOfJson();
    for (auto _ : state) benchmark::DoNotOptimize(engine::gzip::Compress(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_GzipCompress1MB)->Unit(benchmark::kMillisecond);

void BM_GzipDecompress1MB(benchmark::State& state) {
    engine::Bytes gz = engine::gzip::Compress(MegabyteOfJson());
    for (auto _ : state) benchmark::DoNotOptimize(engine::gzip::Decompress(gz));
    // Counts unpacked bytes, as the compression benchmark does, so that the two rates can be
    // compared.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1024 * 1024);
    state.counters["packed_kB"] = static_cast<double>(gz.size()) / 1024.0;
}
BENCHMARK(BM_GzipDecompress1MB)->Unit(benchmark::kMillisecond);

void BM_JsonWrite1000(benchmark::State& state) {
    Save s = MakeSave(1000);
    for (auto _ : state) benchmark::DoNotOptimize(engine::json::ToText(s));
}
BENCHMARK(BM_JsonWrite1000)->Unit(benchmark::kMillisecond);

void BM_JsonRead1000(benchmark::State& state) {
    std::string text = engine::json::ToText(MakeSave(1000));
    for (auto _ : state) {
        // A new Save each time makes the reader start from empty containers; creating and
        // destroying it is part of the measured time.
        Save s;
        engine::json::FromText(text, s);
        benchmark::DoNotOptimize(s);
    }
    state.counters["text_kB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_JsonRead1000)->Unit(benchmark::kMillisecond);

void BM_JsonReadCaseInsensitive1000(benchmark::State& state) {
    std::string text = engine::json::ToText(MakeSave(1000));
    for (auto _ : state) {
        Save s;
        // The text is the same as in BM_JsonRead1000, so the gap between the two results is the
        // price of this match mode.
        engine::json::FromText(text, s, engine::json::Match::CaseInsensitive);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_JsonReadCaseInsensitive1000)->Unit(benchmark::kMillisecond);

void BM_Sha1_1MB(benchmark::State& state) {
    std::string text = MegabyteOfJson();
    for (auto _ : state) benchmark::DoNotOptimize(engine::hash::Sha1(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Sha1_1MB)->Unit(benchmark::kMillisecond);

}  // namespace
