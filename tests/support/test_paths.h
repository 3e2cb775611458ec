#pragma once
// Where the test data of the source tree lives (tests/data), for tests that read checked-in files.
#include <filesystem>

namespace testsupport {

std::filesystem::path TestDataDir();

}  // namespace testsupport
