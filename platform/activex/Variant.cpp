/*
 * Converts the value held in a Variant in two ways. The to... methods give 0 or the nearest limit
 * where a value doesn't fit, and the as... methods raise a VbError. Both number paths go through a
 * double and narrow it at the end. Each switch relies on type() being the index of the active
 * alternative, so the Type enum and the std::variant list must keep the same order.
 */
#include "Variant.h"

#include "../runtime/Strict.h"
#include "../runtime/Vb.h"
#include "../runtime/VbError.h"

#include <cmath>
#include <limits>

namespace platform::activex {

double Variant::toDouble() const {
    switch (type()) {
    case Type::Empty:
    case Type::Missing:
        return 0;
    case Type::Boolean:
        // True counts as -1, as in VB, and the text "True" below gives the same number.
        return std::get<bool>(v_) ? -1 : 0;
    case Type::Integer:
        return std::get<std::int16_t>(v_);
    case Type::Long:
        return std::get<std::int32_t>(v_);
    case Type::Single:
        return std::get<float>(v_);
    case Type::Double:
        return std::get<double>(v_);
    case Type::String: {
        const auto& s = std::get<std::string>(v_);
        if (s == "True") return -1;
        if (s == "False") return 0;
        auto n = ParseNumber(s);
        return n ? *n : 0;
    }
    }
    return 0;
}

bool Variant::toBool() const {
    if (type() == Type::Boolean) return std::get<bool>(v_);
    return toDouble() != 0;
}

namespace {
// With the default rounding mode halves go to even, so 2.5 gives 2 and 3.5 gives 4. For a 16-bit
// result 40000 gives 32767; NaN and infinities give 0. The limits are tested before the cast
// because casting an out-of-range double is undefined.
template <class T> T clampRound(double d) {
    if (!std::isfinite(d)) return 0;
    double r = std::nearbyint(d);
    if (r < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    if (r > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}
} // namespace

std::int16_t Variant::toInt() const {
    return clampRound<std::int16_t>(toDouble());
}
std::int32_t Variant::toLong() const {
    return clampRound<std::int32_t>(toDouble());
}

std::string Variant::toString() const {
    switch (type()) {
    case Type::Empty:
    case Type::Missing:
        return "";
    case Type::Boolean:
        return std::get<bool>(v_) ? "True" : "False";
    case Type::Integer:
        return std::to_string(std::get<std::int16_t>(v_));
    case Type::Long:
        return std::to_string(std::get<std::int32_t>(v_));
    case Type::Single:
        return StrSingle(std::get<float>(v_));
    case Type::Double:
        return StrDouble(std::get<double>(v_));
    case Type::String:
        return std::get<std::string>(v_);
    }
    return "";
}

namespace {
void requirePresent(const Variant& v) {
    if (v.isMissing()) throw VbError(449, "Argument not optional");
}
} // namespace

double Variant::asDouble() const {
    requirePresent(*this);
    // Other types convert without error, so they share the lenient path, and Empty still gives 0.
    // Text alone needs the strict parse.
    if (type() != Type::String) return toDouble();
    const auto& s = std::get<std::string>(v_);
    if (s == "True") return -1;
    if (s == "False") return 0;
    auto n = StrictDouble(s);
    if (!n) throw VbError(vberr::TypeMismatch, "Type mismatch");
    return *n;
}

bool Variant::asBool() const {
    if (type() == Type::Boolean) return std::get<bool>(v_);
    return asDouble() != 0;
}

std::int16_t Variant::asInteger() const {
    return CInt(asDouble());
}

std::int32_t Variant::asLong() const {
    return CLng(asDouble());
}

float Variant::asSingle() const {
    return CSng(asDouble());
}

std::string Variant::asString() const {
    requirePresent(*this);
    return toString();
}

} // namespace platform::activex
