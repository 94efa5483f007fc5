#pragma once
// VB control arrays: controls of one name told apart by Index. The plain array
// holds indexes 0..Count-1 in one container; VB also lets an array leave gaps
// (a sparse array) and spread over several containers (a split array).
#include "Control.h"

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::forms {

// The elements by Index; an index that holds no element is out of range.
template <class T> class ControlArrayElements {
public:
    T& operator[](int i) {
        if (i < 0 || i >= static_cast<int>(items_.size()) || !items_[static_cast<std::size_t>(i)])
            throw std::out_of_range("control array index");
        return *items_[static_cast<std::size_t>(i)];
    }
    const T& operator[](int i) const {
        return const_cast<ControlArrayElements*>(this)->operator[](i);
    }
    // The number of elements (VB's Count), gaps not counted.
    int Count() const {
        int n = 0;
        for (const auto& item : items_)
            n += item != nullptr;
        return n;
    }
    int LBound() const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i]) return static_cast<int>(i);
        return 0;
    }
    int UBound() const { return static_cast<int>(items_.size()) - 1; }

protected:
    // Creates element `index` in `parent`; elements are created in the order of
    // these calls, which is their order on the window.
    template <class... Extra>
    void add(Container& parent, const std::string& name, int index, Extra... extra) {
        if (index >= static_cast<int>(items_.size()))
            items_.resize(static_cast<std::size_t>(index) + 1);
        items_[static_cast<std::size_t>(index)] =
            std::make_unique<T>(parent, name, extra..., index);
    }

private:
    std::vector<std::unique_ptr<T>> items_;
};

template <class T> class ControlArray final : public ControlArrayElements<T> {
public:
    // `extra` goes to each element's constructor before its index (a combo
    // box's style).
    template <class... Extra>
    ControlArray(Container& parent, const std::string& name, int count, Extra... extra) {
        for (int i = 0; i < count; ++i)
            this->add(parent, name, i, extra...);
    }
};

// Indexes with gaps: Frame3 has 2, 3, 4 and 8.
template <class T> class SparseControlArray final : public ControlArrayElements<T> {
public:
    SparseControlArray(Container& parent, const std::string& name,
                       std::initializer_list<int> indexes) {
        for (int i : indexes)
            this->add(parent, name, i);
    }
};

// One array over several containers: each part holds the next `count`
// indexes, in the order the parts are given.
template <class T> class SplitControlArray final : public ControlArrayElements<T> {
public:
    struct Part {
        Container& parent;
        int count;
    };
    SplitControlArray(const std::string& name, std::initializer_list<Part> parts) {
        int index = 0;
        for (const Part& part : parts)
            for (int i = 0; i < part.count; ++i)
                this->add(part.parent, name, index++);
    }
};

} // namespace platform::forms
