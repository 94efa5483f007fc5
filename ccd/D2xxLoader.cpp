// Where the driver library comes from: the platform's resolver, or what a test
// puts in its place.
#include "D2xxTypes.h"

#include "platform/d2xx/Resolver.h"

#include <functional>
#include <utility>

namespace ccd {

namespace {

std::function<std::unique_ptr<D2xxLibrary>()>& loader() {
    static std::function<std::unique_ptr<D2xxLibrary>()> f;
    return f;
}

// The library the program has always asked for by this name; the platform
// maps it to the driver the settings name.
class ResolvedLibrary final : public D2xxLibrary {
public:
    explicit ResolvedLibrary(platform::d2xx::HMODULE module) : module_(module) {}
    ~ResolvedLibrary() override { platform::d2xx::FreeLibrary(module_); }
    void* Symbol(const char* name) override {
        return platform::d2xx::GetProcAddress(module_, name);
    }

private:
    platform::d2xx::HMODULE module_;
};

} // namespace

void SetD2xxLoader(std::function<std::unique_ptr<D2xxLibrary>()> f) {
    loader() = std::move(f);
}

std::unique_ptr<D2xxLibrary> LoadD2xxLibrary() {
    if (loader()) return loader()();
    platform::d2xx::HMODULE module = platform::d2xx::LoadLibrary("Ftd2xx.dll");
    if (!module) return nullptr;
    return std::make_unique<ResolvedLibrary>(module);
}

} // namespace ccd
