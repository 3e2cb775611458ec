// The big-number text constructor and the exponent-letter parser on arbitrary bytes: no crash, no
// endless loop, and every text that parses prints a text that parses again to the same print.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/hexa/hexavigesimal_number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    using H = game::HexavigesimalNumber;

    int exponent = H::GetValueFromExponent(text);
    std::string letters = H::GetColumnName(exponent);
    if (exponent > 0 && H::GetValueFromExponent(letters) != exponent) std::abort();

    std::optional<H> parsed;
    try {
        parsed = H(text);
    } catch (const game::HexaFormatError&) {
        if (H::TryParse(text)) std::abort();
        return 0;
    }
    H value = *parsed;
    std::string printed = value.ToString();
    auto again = H::TryParse(printed);
    if (!again) std::abort();
    if (again->ToString() != printed) std::abort();

    // The operations must end on whatever the text held.
    H other = H::Raw(1.5, 3);
    volatile double sink = 0;
    sink = sink + (value + other).Number + (value - other).Number + (value * other).Number;
    sink = sink + (value / other).Number + (other / value).Number + (value * 0.25).Number;
    sink = sink + (value + 7.0).Number + (value - 7.0).Number + (value / 3.0).Number;
    H applied = value;
    applied.Apply();
    sink = sink + applied.Number + value.Normalized().Number + value.GetDouble() + value.GetFloat();
    sink = sink + game::HexaMath::Pow(value, 0.5).Number;
    return 0;
}
