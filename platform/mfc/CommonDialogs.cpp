// The file and colour dialogs.
#include "WindowImpl.h"

#include "platform/mfc/CommonDialogs.h"

#include <QColorDialog>

namespace mfc {

// ---- file dialog

CFileDialog::CFileDialog(BOOL openFileDialog, const std::string& defExt,
                         const std::string& fileName, DWORD flags, const std::string& filter,
                         CWnd*) {
    req_.open = openFileDialog != 0;
    req_.defExt = defExt;
    req_.fileName = fileName;
    req_.flags = flags;
    req_.filter = filter;
}

INT_PTR CFileDialog::DoModal() {
    // Served by the program's one file dialog service once it is in place.
    return IDCANCEL;
}

std::string CFileDialog::GetPathName() const {
    return chosen_;
}

std::string CFileDialog::GetFileName() const {
    const auto slash = chosen_.find_last_of('/');
    return slash == std::string::npos ? chosen_ : chosen_.substr(slash + 1);
}

std::string CFileDialog::GetFileExt() const {
    const std::string name = GetFileName();
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string CFileDialog::GetFileTitle() const {
    const std::string name = GetFileName();
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// ---- colour dialog

namespace {

class DesktopColorDialog final : public ColorDialogService {
public:
    std::optional<COLORREF> show(const ColorDialogRequest& request) override {
        QColor initial = Qt::white;
        if (request.initial)
            initial = QColor(GetRValue(*request.initial), GetGValue(*request.initial),
                             GetBValue(*request.initial));
        const QColor c = QColorDialog::getColor(initial);
        if (!c.isValid()) return std::nullopt;
        return RGB(c.red(), c.green(), c.blue());
    }
};

std::shared_ptr<ColorDialogService>& colorService() {
    static std::shared_ptr<ColorDialogService> s;
    return s;
}

} // namespace

std::shared_ptr<ColorDialogService> setColorDialogService(std::shared_ptr<ColorDialogService> s) {
    auto old = colorService();
    colorService() = std::move(s);
    return old;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd*)
    : initial_(initial), flags_(flags), color_(initial) {}

INT_PTR CColorDialog::DoModal() {
    if (!colorService()) colorService() = std::make_shared<DesktopColorDialog>();
    ColorDialogRequest r;
    if (flags_ & CC_RGBINIT) r.initial = initial_;
    auto service = colorService();
    auto chosen = service->show(r);
    if (!chosen) return IDCANCEL;
    color_ = *chosen;
    return IDOK;
}

std::optional<COLORREF> ScriptedColorDialog::show(const ColorDialogRequest& request) {
    shown.push_back(request);
    if (onShow) onShow(request);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
}

} // namespace mfc
