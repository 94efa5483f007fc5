#pragma once
// The monochromator's reply framing.
#include <optional>
#include <string>

namespace moravel {

inline constexpr char CR = '\r';

// A reply is complete when the collected text ends in "E01".."E08", "N" or
// "OK", each followed by CR. The test is exact and case-sensitive, and it also
// completes on a value field that happens to end in N.
bool EndsInTerminator(const std::string& text);

// The error code ("E01".."E08") that ends the text, if any.
std::optional<std::string> ErrorCodeAtEnd(const std::string& text);

// The turret step of a "b" reply: all digits of the reply taken together.
// An error reply ("E05" CR) carries no position, even though it holds a digit.
std::optional<long> StepFromReply(const std::string& reply);

// Brings a position back into 0..N after a motion report.
long WrapPosition(long pos, long N);

} // namespace moravel
