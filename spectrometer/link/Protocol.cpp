/*
 * Decides when collected reply text is complete and turns a "b" reply into a turret step, or into
 * nothing if it holds no usable number. Both rely on ErrorCodeAtEnd, so the digits of an error
 * code never pass as a position.
 */
#include "Protocol.h"

#include "spectrometer/common/ModuleFunction.h"

namespace moravel {

std::optional<std::string> ErrorCodeAtEnd(const std::string& t) {
    if (t.size() < 4 || t.back() != CR) return std::nullopt;
    const std::string code = t.substr(t.size() - 4, 3);
    if (code[0] == 'E' && code[1] == '0' && code[2] >= '1' && code[2] <= '8') return code;
    return std::nullopt;
}

bool EndsInTerminator(const std::string& t) {
    if (ErrorCodeAtEnd(t)) return true;
    const std::size_t n = t.size();
    if (n >= 2 && t[n - 2] == 'N' && t[n - 1] == CR) return true;
    if (n >= 3 && t[n - 3] == 'O' && t[n - 2] == 'K' && t[n - 1] == CR) return true;
    return false;
}

std::optional<long> StepFromReply(const std::string& reply) {
    std::string body = reply;
    if (ErrorCodeAtEnd(body)) body.resize(body.size() - 4);
    const std::string digits = FilterChars(body, "0123456789");
    if (digits.empty()) return std::nullopt;
    // More than a Long holds is a garbled reply, not a position.
    if (digits.size() > 10) return std::nullopt;
    const long long v = std::stoll(digits);
    if (v > 2147483647LL) return std::nullopt;
    return static_cast<long>(v);
}

// Valid for positions from -2N to 2N. With N = 1000, -200 becomes 1800 and then 800, and 1200
// becomes 200; 0 and N both stay as they are.
long WrapPosition(long pos, long N) {
    if (pos < 0) pos += 2 * N;
    if (pos > N) pos -= N;
    return pos;
}

} // namespace moravel
