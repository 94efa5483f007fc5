#pragma once
// What passes between the programs and their controls: numbers, Booleans and
// strings, with VB's coercions between them.
#include <cstdint>
#include <string>
#include <variant>

namespace platform::activex {

class Variant {
public:
    enum class Type { Empty, Boolean, Integer, Long, Single, Double, String, Missing };

    Variant() = default;
    Variant(bool b) : v_(b) {}
    Variant(std::int16_t i) : v_(i) {}
    Variant(std::int32_t l) : v_(l) {}
    Variant(float f) : v_(f) {}
    Variant(double d) : v_(d) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(const char* s) : v_(std::string(s)) {}

    // An optional argument left out (VB's IsMissing).
    static Variant Missing() {
        Variant v;
        v.v_ = MissingArg{};
        return v;
    }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isMissing() const { return type() == Type::Missing; }

    // Lenient reads for the host: a string that is no number converts to 0 and
    // a number out of range is clamped (the callers never rely on an error).
    bool toBool() const;
    std::int16_t toInt() const;
    std::int32_t toLong() const;
    double toDouble() const;
    std::string toString() const;

    // VB's coercions of an argument into a member's parameter type: a whole
    // number rounds halves to even; a value the type cannot hold raises
    // VbError 6 (Overflow), a text that is no number 13 (Type mismatch), a
    // missing argument 449 (Argument not optional).
    bool asBool() const;
    std::int16_t asInteger() const;
    std::int32_t asLong() const;
    float asSingle() const;
    double asDouble() const;
    std::string asString() const;

    bool operator==(const Variant& o) const { return v_ == o.v_; }

private:
    struct MissingArg {
        bool operator==(const MissingArg&) const = default;
    };
    std::variant<std::monostate, bool, std::int16_t, std::int32_t, float, double, std::string,
                 MissingArg>
        v_;
};

} // namespace platform::activex
