#pragma once
// What passes between the programs and their controls: numbers, Booleans and
// strings, with VB's coercions between them.
#include <cstdint>
#include <string>
#include <variant>

namespace platform::activex {

class Variant {
public:
    enum class Type { Empty, Boolean, Integer, Long, Single, Double, String };

    Variant() = default;
    Variant(bool b) : v_(b) {}
    Variant(std::int16_t i) : v_(i) {}
    Variant(std::int32_t l) : v_(l) {}
    Variant(float f) : v_(f) {}
    Variant(double d) : v_(d) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(const char* s) : v_(std::string(s)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isEmpty() const { return type() == Type::Empty; }

    // VB coercions; a string that is no number converts to 0 (the controls'
    // callers never rely on a type-mismatch error).
    bool toBool() const;
    std::int16_t toInt() const;
    std::int32_t toLong() const;
    double toDouble() const;
    std::string toString() const;

    bool operator==(const Variant& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, bool, std::int16_t, std::int32_t, float, double, std::string> v_;
};

} // namespace platform::activex
