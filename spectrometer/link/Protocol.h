#pragma once
// The monochromator's reply framing.
#include <optional>
#include <string>

namespace moravel {

inline constexpr char CR = '\r';

// What the receive handler of the monochromator link does with what arrives
// (the window's LngCom_Mode).
namespace ReplyMode {
// The motion stream: step reports collect in StrMoveBuffer and move the display.
inline constexpr long Motion = 1;
// Nothing is read: the text stays in the port until the next exchange.
inline constexpr long Hold = 3;
// One reply collects in StrReceiver until it ends in a terminator.
inline constexpr long Query = 9;
} // namespace ReplyMode

// Whole replies of the monochromator, each ended by CR.
inline const std::string ReplyOK = std::string("OK") + CR;
inline const std::string ReplyN = std::string("N") + CR;
// "E01" CR .. "E08" CR.
inline std::string ErrorReply(int code) {
    return "E0" + std::to_string(code) + CR;
}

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
