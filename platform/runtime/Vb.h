#pragma once
// The VB conversions and formats that the system's arithmetic relies on.
// Numbers are read and written with '.' whatever the locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Val: the leading decimal number of a text, 0 when there is none. Blanks, tabs
// and line feeds inside the text are skipped, as VB does; a CR ends the number.
double Val(std::string_view text);

// A text that is a number as a whole (blanks around it allowed), as CDbl takes it.
std::optional<double> ParseNumber(std::string_view text);

// Whole-number conversions: nearest, halves to the even neighbour. Out of the
// type's range raises VbError 6 (Overflow).
std::int16_t CInt(double v);
std::int32_t CLng(double v);
std::uint8_t CByte(double v);
float CSng(double v);
// The Single nearest v; beyond the Single's range, infinity of v's sign (the
// rounding IEEE arithmetic gives, where a plain conversion is undefined).
float SingleOrInfinity(double v);
// The same from a text; a text that is no number raises VbError 13.
std::int16_t CInt(std::string_view text);
std::int32_t CLng(std::string_view text);

// Format with a numeric pattern of '0', '#' and one '.': "0.00", "#.00",
// "0000000", "0". Halves are rounded away from zero on the decimal value.
std::string Format(double v, std::string_view pattern);

// Str/CStr of a Single and of a Double: the shortest decimal form (7 and 15
// significant digits), no leading blank.
std::string StrSingle(float v);
std::string StrDouble(double v);
// Decimal text of a whole number.
std::string Str(long long v);

// Format(v, "0.00") read back as a number: the two-decimal wavelength.
double Round2(double v);

} // namespace platform
