// Framework helpers on hot paths: cache file names, reading a server save's blob list, the
// configuration mask and list shuffles.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/cache/abstract_cache.h"
#include "framework/helpers/list_extensions.h"
#include "framework/helpers/string_extensions.h"
#include "framework/json/json_save_game_converter.h"

namespace {

// Times four helpers on made-up input: hashing a cache key, reading a save reply, masking a sheet
// and shuffling a list. SaveReply builds the reply text, a one-element array whose data field is a
// plain JSON object rather than a quoted string, and its length grows with the number of floors.
// Inputs are made before the timed loops.
std::string SaveReply(int floors) {
    std::string data = "{\"Floors\":[";
    for (int i = 0; i < floors; ++i) {
        if (i) data += ",";
        data +=
            "{\"Room\":0,\"Desks\":[{\"Role\":6,\"SubType\":7},{\"Role\":1,\"SubType\":5}],"
            "\"Reward\":\"1.5 B\",\"Money\":123.456}";
    }
    data += "]}";
    return "[\r\n  {\r\n    \"name\" : \"UserData\",\r\n    \"data\" : " + data + "\r\n  }\r\n]";
}

void BM_GetUrlHash(benchmark::State& state) {
    std::string key = "https://config.example.org/api/project/token/config/1.7.0/structured$1700000000";
    for (auto _ : state) benchmark::DoNotOptimize(game::AbstractCacheBase::GetUrlHash(key));
}
BENCHMARK(BM_GetUrlHash);

void BM_ReadSaveBlobs(benchmark::State& state) {
    std::string reply = SaveReply(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(game::JsonSaveGameConverter::Read(reply));
    // Counts the whole reply, wrapper included, so the rates for 10 and 200 floors can be
    // compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_ReadSaveBlobs)->Arg(10)->Arg(200);

// Each pass masks the 64 KiB sheet and then masks the result, while the byte count takes the sheet
// once: the rate is for the pair of calls.
void BM_MaskSheet(benchmark::State& state) {
    std::string sheet(64 * 1024, 'x');
    for (auto _ : state) {
        auto masked = game::StringExtensions::Mask(sheet);
        benchmark::DoNotOptimize(game::StringExtensions::Mask(masked));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sheet.size()));
}
BENCHMARK(BM_MaskSheet);

// The list is shuffled in place and carried from pass to pass; its values are all zero, so only
// the cost matters.
void BM_Shuffle(benchmark::State& state) {
    std::vector<int> list(1000);
    for (auto _ : state) {
        game::ListExtensions::Shuffle(list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_Shuffle);

}  // namespace
