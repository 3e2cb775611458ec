#pragma once
// Gives every test a fresh engine world, a private game folder and a log capture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace testing_support {

/// Collects log lines while alive.
class LogCapture {
  public:
    struct Line {
        std::string text;
        engine::LogType type;
    };
    LogCapture();
    ~LogCapture();
    const std::vector<Line>& lines() const { return lines_; }
    /// Lines whose text contains needle (of any type, or of the given one).
    int Count(const std::string& needle) const;
    int Count(const std::string& needle, engine::LogType type) const;
    bool Contains(const std::string& needle) const { return Count(needle) > 0; }
    void Clear() { lines_.clear(); }

  private:
    std::vector<Line> lines_;
    engine::EventToken token_;
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs n frames of frameSeconds each.
    void RunFrames(int n, double frameSeconds = 1.0 / 60.0);
    bool RunUntil(const std::function<bool()>& pred, int maxFrames, double frameSeconds = 1.0 / 60.0);
    const std::filesystem::path& dataDir() const { return dataDir_; }
    LogCapture& log() { return *log_; }

  private:
    std::filesystem::path dataDir_;
    std::unique_ptr<LogCapture> log_;
};

/// A fresh empty folder under the system's temporary folder.
std::filesystem::path MakeTempDir(const std::string& prefix);

}  // namespace testing_support
