// The asset catalogue loads its pictures once per process, on first use (the services' set-up
// among the first): the picture reader is there before any test runs, with no frame drawn.
#include <gtest/gtest.h>

#include "engine/gfx/backend.h"
#include "engine/sdl/backends.h"

namespace {
class PictureReaderEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        engine::sdl::InstallHeadlessBackend(540, 960);
        engine::gfx::Backends::SetDisplay(nullptr);
        engine::Screen::SetSize(540, 960);
    }
};
[[maybe_unused]] const ::testing::Environment* const kPictureReader =
    ::testing::AddGlobalTestEnvironment(new PictureReaderEnvironment);
}  // namespace
