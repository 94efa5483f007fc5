#pragma once
// A VB control array: controls of one name told apart by Index.
#include "Forms.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::forms {

template <class T> class ControlArray {
public:
    template <class... Extra>
    ControlArray(Container& parent, const std::string& name, int count, Extra... extra) {
        for (int i = 0; i < count; ++i)
            items_.push_back(std::make_unique<T>(parent, name, extra..., i));
    }
    T& operator[](int i) {
        if (i < 0 || i >= static_cast<int>(items_.size()))
            throw std::out_of_range("control array index");
        return *items_[static_cast<std::size_t>(i)];
    }
    const T& operator[](int i) const { return const_cast<ControlArray*>(this)->operator[](i); }
    int Count() const { return static_cast<int>(items_.size()); }
    int LBound() const { return 0; }
    int UBound() const { return Count() - 1; }

private:
    std::vector<std::unique_ptr<T>> items_;
};

} // namespace platform::forms
