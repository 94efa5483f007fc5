// Where the driver library comes from: the platform's resolver, or what a test
// puts in its place.
#include "D2xxTypes.h"

#include <functional>
#include <utility>

namespace ccd {

namespace {

std::function<std::unique_ptr<D2xxLibrary>()>& loader() {
    static std::function<std::unique_ptr<D2xxLibrary>()> f;
    return f;
}

} // namespace

void SetD2xxLoader(std::function<std::unique_ptr<D2xxLibrary>()> f) {
    loader() = std::move(f);
}

std::unique_ptr<D2xxLibrary> LoadD2xxLibrary() {
    if (loader()) return loader()();
    return nullptr;
}

} // namespace ccd
