// The translation file (kept from a run, shipped, or downloaded) must read or give an error; a
// read file's languages build their tables without a crash.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/translation/translation_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::AllLanguageData all;
    std::string error;
    if (!game::ParseAllLanguageData(text, all, &error)) return 0;
    for (const auto& [code, texts] : all.content) {
        std::unordered_map<std::string, std::string> table;
        for (const auto& [key, value] : texts) {
            std::string lower = key;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            table.emplace(std::move(lower), value);
        }
    }
    if (all.last_modified) (void)game::ParseServerDateToUnixSeconds(all.last_modified->date);
    return 0;
}
