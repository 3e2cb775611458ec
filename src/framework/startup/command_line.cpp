/*
 * Reads the arguments in one pass from left to right and also holds the usage text. An option that
 * takes a value fetches it through a small lambda that moves the loop index on, then checks it
 * before storing it. The first problem writes the error text, which ends the loop, so options read
 * before it stay set in the result.
 */
#include "framework/startup/command_line.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace game {

namespace {
// The usage text and the error message of --time-scale spell out this 100 themselves, so all three
// change together.
constexpr float kMaxTimeScale = 100;

// The whole text has to be used up: "12" passes, while "12a" stops at the letter and is refused.
// from_chars skips no blanks and takes no plus sign, and a number too big for a long gives an
// error code, not an exception.
bool ReadWholeNumber(const std::string& text, long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Works as above, but "inf" and "nan" also count as numbers here, so the caller has to check the
// range.
bool ReadNumber(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}
}  // namespace

std::string CommandLineUsage() {
    return "usage: hollowmarch [options]\n"
           "  --headless          run without a window\n"
           "  --frames N          stop after N frames (a whole number, 0 or more; default: until quit)\n"
           "  --data-dir DIR      keep the game's files in DIR (a folder path, not empty)\n"
           "  --time-scale S      game speed (a number above 0, at most 100; default 1)\n"
           "  --screenshot PATH   write the last frame as a PNG file at PATH\n"
           "  --ui-script FILE    feed the input steps of FILE (wait, wait until step N | popup NAME |\n"
           "                      object PATH within Ss, press, tap, drag, wheel, key back, screenshot),\n"
           "                      then quit; a wait that runs out exits with status 1, a bad step\n"
           "                      with status 2, each naming its line\n"
           "  --developer         a developer run: the developer panel, the error window and the\n"
           "                      experiments, with the files in the sub-folder \"developer\" of the\n"
           "                      game folder unless --data-dir is given\n"
           "  --help              show this text\n";
}

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult r;
    auto& o = r.options;
    for (std::size_t i = 0; i < args.size() && r.ok(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so that the loop's own step then goes past it. The value is
        // taken as it stands: "--frames -5" hands "-5" to the range check.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                r.error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--developer") {
            o.developer = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            const std::string* v = value("a whole number of frames");
            if (!v) break;
            long n = 0;
            if (!ReadWholeNumber(*v, n) || n < 0)
                r.error = "--frames takes a whole number of frames, 0 or more, not \"" + *v + "\"";
            else
                o.frames = n;
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) break;
            if (v->empty())
                r.error = "--data-dir takes a folder path, not an empty text";
            else
                o.dataDir = *v;
        } else if (a == "--time-scale") {
            const std::string* v = value("a number");
            if (!v) break;
            float s = 0;
            // NaN compares false with everything and would slip through both range tests, so
            // isfinite is needed to refuse it.
            if (!ReadNumber(*v, s) || !std::isfinite(s) || s <= 0 || s > kMaxTimeScale)
                r.error = "--time-scale takes a number above 0 and at most 100, not \"" + *v + "\"";
            else
                o.timeScale = s;
        } else if (a == "--screenshot") {
            const std::string* v = value("a file path");
            if (!v) break;
            if (v->empty())
                r.error = "--screenshot takes a file path, not an empty text";
            else
                o.screenshot = *v;
        } else if (a == "--ui-script") {
            const std::string* v = value("a script file");
            if (!v) break;
            if (v->empty())
                r.error = "--ui-script takes a file path, not an empty text";
            else
                o.uiScript = *v;
        } else {
            r.error = "unknown option " + a;
        }
    }
    return r;
}

}  // namespace game
