/*
 * Turns the HM_TEST_DATA_DIR macro into a path for tests.
 */
#include "support/test_paths.h"

namespace testsupport {

std::filesystem::path TestDataDir() { return std::filesystem::path(HM_TEST_DATA_DIR); }

}  // namespace testsupport
