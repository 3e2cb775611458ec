/*
 * Gathers what the art checks compare: the listed pictures, the resource paths spelled as string
 * literals under src/, the samples of a WAV file and the output of the generator scripts. All
 * locations are derived from the parent of the engine's source asset folder. Linking this code in
 * also registers a global test environment that installs the headless backend before the first
 * test body runs.
 */
#include "art_support.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/io/resources.h"
#include "engine/sdl/backends.h"

namespace art_test {
namespace fs = std::filesystem;

namespace {
// The asset catalogue loads its sprites once per process, on first use; whichever test comes
// first, pictures must decode by then, so the picture reader is there before any test runs.
class PictureReaderEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { engine::sdl::InstallHeadlessBackend(64, 64); }
};
// Runs during static initialisation, before main starts the tests. GoogleTest takes ownership of
// the environment, so nothing here deletes it.
[[maybe_unused]] const ::testing::Environment* const kPictureReader =
    ::testing::AddGlobalTestEnvironment(new PictureReaderEnvironment);
}  // namespace

fs::path SourceRoot() { return engine::Resources::SourceAssetsDir().parent_path(); }

fs::path AssetsDir() { return SourceRoot() / "assets"; }

// A missing list gives an empty vector and no error, so callers have to check for that themselves.
std::vector<std::string> ListedPictures() {
    std::ifstream in(SourceRoot() / "tools" / "art_paths.txt");
    std::vector<std::string> out;
    std::string line;
    // The tail is trimmed before the test for emptiness, so a line of blanks is dropped and CRLF
    // line ends give the same paths. A '#' marks a comment only in the first column.
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty() && line[0] != '#') out.push_back(line);
    }
    return out;
}

std::set<std::string> PathsInSources(const std::string& prefix) {
    std::set<std::string> out;
    // The prefix enters the expression unescaped, so it must hold no regex special characters.
    // Group 1 is the path without its quotes; a literal with a backslash in it does not match.
    const std::regex literal("\"(" + prefix + "[^\"\\\\]*)\"");
    for (const auto& entry : fs::recursive_directory_iterator(SourceRoot() / "src")) {
        if (!entry.is_regular_file()) continue;
        auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), literal), end; it != end; ++it) {
            std::string p = (*it)[1];
            // A literal that code completes ("Graphics/Tower/pillar" + look) names no file itself.
            auto after = s.find_first_not_of(" \t\r\n", static_cast<std::size_t>(it->position() + it->length()));
            if (after != std::string::npos && s[after] == '+') continue;
            // A prefix that code completes at run time ("Graphics/Desks/" + name) names no file.
            if (p.empty() || p.back() == '/' || p.back() == '_' || p.find("\xE2\x80\xA6") != std::string::npos)
                continue;
            out.insert(p);
        }
    }
    return out;
}

namespace {
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

// Walks the chunks after the 12-byte header, skips unknown ones and returns at the first data
// chunk. The error pointer may be null and is written only on failure.
std::optional<Wav> ReadWav(const std::vector<uint8_t>& bytes, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<Wav> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");
    Wav wav;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = U32(chunk + 4);
        // Must come before any read of the body, which would otherwise run past the vector in a
        // truncated file.
        if (pos + 8 + size > bytes.size()) return fail("chunk runs past the end");
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return fail("short format chunk");
            wav.format = U16(body);
            wav.channels = U16(body + 2);
            wav.rate = static_cast<int>(U32(body + 4));
            wav.bits = U16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail("data before format");
            if (wav.format != 1 || wav.bits != 16 || wav.channels < 1) return fail("not 16-bit integer PCM");
            // One frame is a 16-bit sample for each channel, and only its first sample is kept.
            // Stereo steps by 4 bytes; 16384 becomes 0.5 and -32768 becomes -1. An incomplete last
            // frame is dropped.
            std::size_t frame = 2u * wav.channels;
            for (std::size_t i = 0; i + frame <= size; i += frame)
                wav.samples.push_back(static_cast<int16_t>(U16(body + i)) / 32768.f);
            return wav;
        }
        // RIFF pads an odd chunk with a byte that its size does not count: size 5 advances by 8 +
        // 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return fail("no data chunk");
}

bool HavePython() { return std::system("python3 -c 'import wave' >/dev/null 2>&1") == 0; }

bool RunScript(const std::string& script, const fs::path& out) {
    std::string cmd =
        "python3 '" + (SourceRoot() / "tools" / script).string() + "' --out '" + out.string() + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace art_test
