#pragma once
// Strict text-to-number conversion, for typed values, replies and settings that
// must be a number as a whole. Blanks (space, tab, CR, LF) around the number are
// ignored; anything else that is not part of a plain decimal number (no hex, no
// "inf" or "nan", no thousands separators), or a value the type cannot hold,
// gives nothing. The decimal point is '.' whatever the locale says.
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Any finite Double.
std::optional<double> StrictDouble(std::string_view text);
// A finite value within the range of a Single, rounded to the nearest Single.
std::optional<float> StrictSingle(std::string_view text);
// A whole number ("12", "-7", "+3"; not "1.5", not "1e3") within the type's range.
std::optional<std::int16_t> StrictInteger(std::string_view text);
std::optional<std::int32_t> StrictLong(std::string_view text);

} // namespace platform
