// A play script from the command line must parse or give an error naming its line, never crash
// or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/script/ui_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)game::UiScript::Parse(text, &error);
    return 0;
}
