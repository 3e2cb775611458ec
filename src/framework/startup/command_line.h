#pragma once
// The executable's options. Every value is checked: a value out of range is refused with a
// message instead of being read as something else.
#include <optional>
#include <string>
#include <vector>

namespace game {

struct CommandLineOptions {
    bool headless = false;
    /// Frames to run; none runs until the game quits.
    std::optional<long> frames;
    std::string dataDir;
    float timeScale = 1;
    std::string screenshot;
    /// Scripted input (steps of ui/script/ui_script.h); the game quits when it has run.
    std::string uiScript;
    /// A developer run: the developer tools, in the game folder's sub-folder "developer" unless
    /// --data-dir names one.
    bool developer = false;
    bool help = false;
};

struct CommandLineResult {
    CommandLineOptions options;
    /// Empty when the arguments are good; else what is wrong, for the user.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Reads the arguments after the program name.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args);

/// The usage text with what each option takes.
std::string CommandLineUsage();

}  // namespace game
