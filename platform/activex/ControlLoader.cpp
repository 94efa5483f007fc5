#include "ControlLoader.h"

#include "../profile/Profile.h"
#include "../runtime/AppPath.h"
#include "../runtime/VbError.h"
#include "ControlAbi.h"
#include "ControlClass.h"
#include "platform/forms/Forms.h"

#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <map>

namespace platform::activex {

namespace fs = std::filesystem;

namespace {

std::string registryFile() {
    return joinPath(AppPath(), "Controls.reg");
}

// Libraries stay loaded for the life of the program: a control's widgets and
// code may outlive any one site.
const McLibrary* openLibrary(const std::string& path) {
    static std::map<std::string, void*> handles;
    void*& h = handles[path];
    if (!h) h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) return nullptr;
    auto entry = reinterpret_cast<McEntryPoint>(::dlsym(h, MC_ENTRY_POINT));
    if (!entry) return nullptr;
    const McLibrary* lib = entry();
    if (!lib || lib->abiVersion != MC_ABI_VERSION || lib->classCount < 0 || !lib->classes ||
        !lib->freeValue)
        return nullptr;
    return lib;
}

// The registry names a library in its own folder by a path relative to that
// folder, so that a program folder copied or moved elsewhere runs on the
// libraries beside it. A library registered from elsewhere keeps its absolute
// path.
std::string registryEntryFor(const std::string& libraryPath) {
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::path(AppPath()), ec);
    if (ec) return libraryPath;
    const fs::path file = fs::weakly_canonical(fs::path(libraryPath), ec);
    if (ec) return libraryPath;
    const fs::path relative = file.lexically_relative(folder);
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return libraryPath;
    return relative.generic_string();
}

// The library file a registry entry names. A relative entry lies in the
// registry's folder. An absolute one, as older registries wrote them, gives
// way to a library of the same name beside the registry: the entry then names
// the folder this one was copied from.
std::string libraryFileOf(const std::string& entry) {
    if (entry.empty()) return entry;
    const fs::path named(toNativePath(entry));
    if (!named.is_absolute()) return joinPath(AppPath(), named.generic_string());
    std::error_code ec;
    const fs::path beside = fs::path(AppPath()) / named.filename();
    if (!named.filename().empty() && fs::is_regular_file(beside, ec)) return beside.string();
    return entry;
}

std::string classIdOf(const std::string& idOrProgId) {
    if (!idOrProgId.empty() && idOrProgId.front() == '{') return idOrProgId;
    return profile::GetPrivateProfileString("ProgID", idOrProgId, "", registryFile(), 1024);
}

class Adapter final : public Dispatch {
public:
    Adapter(const McLibrary* lib, const McClass* cls, void* instance)
        : lib_(lib), cls_(cls), instance_(instance) {}
    Variant invoke(std::int32_t dispid, InvokeKind kind, std::vector<Variant>& args) override;
    // A value the library handed out, copied; the library releases its own.
    Variant take(McVariant& m) const {
        Variant v = fromMc(m);
        if (lib_->freeValue) lib_->freeValue(&m);
        return v;
    }
    const McLibrary* lib_;
    const McClass* cls_;
    void* instance_;
};

Variant Adapter::invoke(std::int32_t dispid, InvokeKind kind, std::vector<Variant>& args) {
    if (!instance_) return {};
    // The host's strings live here for the call.
    std::vector<std::string> texts(args.size());
    std::vector<McVariant> mc(args.size());
    for (std::size_t i = 0; i < args.size(); ++i)
        mc[i] = toMcBorrowed(args[i], texts[i]);
    const std::vector<McVariant> sent = mc;
    McVariant result{};
    const std::int32_t err = cls_->invoke(instance_, dispid, static_cast<std::int32_t>(kind),
                                          mc.data(), static_cast<std::int32_t>(mc.size()), &result);
    // Arguments the member replaced hold the library's values now.
    for (std::size_t i = 0; i < mc.size(); ++i)
        if (mc[i].text != sent[i].text || mc[i].type != sent[i].type ||
            mc[i].integer != sent[i].integer || mc[i].real != sent[i].real)
            args[i] = take(mc[i]);
    Variant r = take(result);
    if (err != 0) throw VbError(err, "Automation error in a control");
    return r;
}

class Loaded final : public LoadedControl {
public:
    Loaded(const McLibrary* lib, const McClass* cls, void* instance, void* surface)
        : adapter_(std::make_shared<Adapter>(lib, cls, instance)),
          surface_(static_cast<QWidget*>(surface)) {}
    ~Loaded() override {
        adapter_->cls_->destroy(adapter_->instance_);
        adapter_->instance_ = nullptr;
    }
    std::shared_ptr<Dispatch> dispatch() override { return adapter_; }
    QWidget* surface() const override { return surface_.data(); }

private:
    std::shared_ptr<Adapter> adapter_;
    QPointer<QWidget> surface_;
};

} // namespace

bool registerControlLibrary(const std::string& libraryPath) {
    const McLibrary* lib = openLibrary(libraryPath);
    if (!lib) return false;
    const std::string reg = registryFile();
    for (std::int32_t i = 0; i < lib->classCount; ++i) {
        const McClass& c = lib->classes[i];
        if (!c.classId || !c.progId) continue;
        profile::WritePrivateProfileString("CLSID", c.classId, registryEntryFor(libraryPath), reg);
        profile::WritePrivateProfileString("ProgID", c.progId, c.classId, reg);
    }
    return true;
}

int registerControlsInFolder(const std::string& folder) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (!e.is_regular_file(ec) || e.path().extension() != ".so") continue;
        const std::string name = e.path().filename().string();
        if (name == "libplatform.so") continue;
        // Only files that export the entry point are control libraries.
        void* h = ::dlopen(e.path().c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
        if (!h) h = ::dlopen(e.path().c_str(), RTLD_LAZY | RTLD_LOCAL);
        const bool isControl = h && ::dlsym(h, MC_ENTRY_POINT);
        if (isControl && registerControlLibrary(e.path().string())) ++n;
    }
    return n;
}

std::unique_ptr<LoadedControl> createControl(forms::Container& parent,
                                             const std::string& classIdOrProgId) {
    std::string classId = classIdOf(classIdOrProgId);
    std::string library = classId.empty() ? ""
                                          : profile::GetPrivateProfileString("CLSID", classId, "",
                                                                             registryFile(), 4096);
    if (library.empty()) {
        static std::map<std::string, bool> scanned;
        if (!scanned[AppPath()]) {
            scanned[AppPath()] = true;
            registerControlsInFolder(AppPath());
        }
        classId = classIdOf(classIdOrProgId);
        library = classId.empty() ? ""
                                  : profile::GetPrivateProfileString("CLSID", classId, "",
                                                                     registryFile(), 4096);
    }
    if (library.empty()) return nullptr;
    const McLibrary* lib = openLibrary(libraryFileOf(library));
    if (!lib) return nullptr;
    for (std::int32_t i = 0; i < lib->classCount; ++i) {
        const McClass& c = lib->classes[i];
        if (!c.classId || classId != c.classId || !c.create) continue;
        McHost host{static_cast<void*>(parent.containerWidget()), nullptr};
        void* instance = c.create(&host);
        if (!instance) return nullptr;
        return std::make_unique<Loaded>(lib, &c, instance, host.surfaceWidget);
    }
    return nullptr;
}

} // namespace platform::activex
