#pragma once
// The data-acquisition unit's protocol as the program reads it: the settings
// reply to "a" with its mode digits, the unit's error codes and the sample
// format of its reading "I". Free functions, so that every reader of the unit
// (connects, settings page, scans, stability runs, calibration) decodes alike.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace moravel {

// The settings reply: eleven fields, each ended by CR. Field 0 is the status
// (1: ready), 2 the integration count, 3 the settle time in units of 5 us, 4
// the seven mode digits, 7 and 8 the codes of the two DC outputs, 9 and 10 the
// gain exponents of channels A and B.
inline constexpr int KovrinFieldCount = 11;
using KovrinFields = std::array<std::string, KovrinFieldCount>;
// The mode digits, one decimal text each: mains rejection, trigger, data path,
// input of channel A, input of channel B, single (0) or ratio (1) mode, channel
// or order.
using KovrinModeDigits = std::array<std::string, 7>;

// Appends the fields of a settings reply held in `buffer` to `fields` (which
// the caller has emptied) and returns how many of them are ended by CR, at
// most eleven. Characters after the eleventh CR are ignored; a field whose CR
// has not arrived keeps what there is of it.
int ReadKovrinFields(const std::string& buffer, KovrinFields& fields);

// The number written in the status field; nothing when the field is not a
// number as a whole.
std::optional<double> KovrinStatus(const std::string& field0);

// The seven mode digits of the mode field, digit 0 first; nothing when the
// field is shorter than seven characters or one of its first seven is not a
// digit.
std::optional<KovrinModeDigits> KovrinModeDigitsOf(const std::string& field4);

// The code ("E01".."E08") when the whole reply is exactly that code and CR.
std::optional<std::string> KovrinErrorReply(const std::string& reply);

// The reply begins with one of "E01".."E08" and CR. No reading of the unit
// can begin so: the third byte of such a text would put the count far above
// anything the unit measures.
bool BeginsWithKovrinError(const std::string& reply);

// The fixed text of an error code in the current language (English when the
// language mode is 1, else Chinese); nothing for any other text.
std::optional<std::string> KovrinErrorText(std::string_view code);

// The unit reads two channels per "I" when mode digit 5, taken as a number,
// is not 0. An empty digit (no settings read yet) is single mode.
bool KovrinRatioMode(const KovrinModeDigits& params);

// A raw sample value brought to the signed 16-bit count: above 32767 it
// stands for the value minus 65536.
long KovrinCount(long raw);

// The reply to "I": three bytes per channel, seven bits a byte, lowest first.
struct KovrinSample {
    long rawA = 0; // b1 + 128 b2 + 16384 b3 as received (the scan tests it
    long rawB = 0; // against its limit before folding)
    long A = 0;    // the signed counts
    long B = 0;    // (ratio mode only)
};

// Decodes the first three (ratio mode: six) characters of the reply; the rest
// is ignored. Nothing when the reply is shorter, when it is an error code
// ("E02" CR and the like are the unit's refusals, not readings), or when a
// byte has its eighth bit set (the unit sends seven bits a byte).
std::optional<KovrinSample> DecodeKovrinSample(const std::string& reply, bool ratio);

} // namespace moravel
