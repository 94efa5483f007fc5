// The file and colour dialogs.
#include "WindowImpl.h"

#include "platform/mfc/CommonDialogs.h"

#include "platform/forms/FileDialog.h"

#include <QColorDialog>

namespace mfc {

// ---- file dialog

CFileDialog::CFileDialog(BOOL openFileDialog, const std::string& defExt,
                         const std::string& fileName, DWORD flags, const std::string& filter,
                         CWnd*) {
    // The request is only stored here and can be read through request(); DoModal translates it for
    // the dialog service.
    req_.open = openFileDialog != 0;
    req_.defExt = defExt;
    req_.fileName = fileName;
    req_.flags = flags;
    req_.filter = filter;
}

INT_PTR CFileDialog::DoModal() {
    // The program's one file dialog service. A proposed name that is a folder and
    // a pattern ("/data/*.lcd") proposes the folder and no name.
    platform::forms::FileDialogRequest r;
    r.kind =
        req_.open ? platform::forms::FileDialogKind::Open : platform::forms::FileDialogKind::Save;
    r.filter = req_.filter;
    r.defaultExt = req_.defExt;
    r.flags = static_cast<int>(req_.flags);
    // The proposed name is split at its last slash: "/data/a.lcd" gives the folder "/data" and the
    // name "a.lcd", while "a.lcd" alone sets no folder.
    const auto slash = req_.fileName.find_last_of('/');
    const std::string name =
        slash == std::string::npos ? req_.fileName : req_.fileName.substr(slash + 1);
    if (slash != std::string::npos) r.initDir = req_.fileName.substr(0, slash);
    // A name with a wildcard is a pattern, not a file to propose, so it is left empty.
    r.fileName = name.find_first_of("*?") == std::string::npos ? name : std::string();
    const auto answer = platform::forms::showFileDialog(r);
    // Cancel leaves chosen_ as it was: empty, or the choice of an earlier run of the same object.
    if (!answer) return IDCANCEL;
    chosen_ = answer->fileName;
    return IDOK;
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
    // The last dot counts: "a.b.txt" gives "txt". A name without a dot, or one ending in a dot,
    // gives an empty extension.
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string CFileDialog::GetFileTitle() const {
    const std::string name = GetFileName();
    // Only the last extension is cut off, so "a.b.txt" gives "a.b"; a name without a dot is
    // returned whole.
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// ---- colour dialog

namespace {

// Shows the toolkit's colour dialog and waits for the answer. Without an initial colour in the
// request it starts at white.
class DesktopColorDialog final : public ColorDialogService {
public:
    std::optional<COLORREF> show(const ColorDialogRequest& request) override {
        QColor initial = Qt::white;
        if (request.initial)
            initial = QColor(GetRValue(*request.initial), GetGValue(*request.initial),
                             GetBValue(*request.initial));
        const QColor c = QColorDialog::getColor(initial);
        // Qt reports Cancel as an invalid colour.
        if (!c.isValid()) return std::nullopt;
        return RGB(c.red(), c.green(), c.blue());
    }
};

// Holds the service in use; it is null until one is installed or DoModal first needs one.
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
    // The desktop's dialog is only a fallback, so a service installed earlier stays in place.
    if (!colorService()) colorService() = std::make_shared<DesktopColorDialog>();
    ColorDialogRequest r;
    // The initial colour reaches the service only with CC_RGBINIT. Without the flag GetColor still
    // starts out with it, but the dialog does not preselect it.
    if (flags_ & CC_RGBINIT) r.initial = initial_;
    // This copy of the pointer keeps the service alive while it shows, even if another one is
    // installed meanwhile.
    auto service = colorService();
    auto chosen = service->show(r);
    // After Cancel, GetColor keeps returning the earlier colour.
    if (!chosen) return IDCANCEL;
    color_ = *chosen;
    return IDOK;
}

std::optional<COLORREF> ScriptedColorDialog::show(const ColorDialogRequest& request) {
    // The request is recorded before anything else, so cancelled ones are listed too. The queue is
    // read after onShow, which can therefore still add the answer for this very request.
    shown.push_back(request);
    if (onShow) onShow(request);
    if (answers.empty()) return std::nullopt;
    // An entry may itself be empty, which scripts a Cancel between two chosen colours.
    auto a = answers.front();
    answers.pop_front();
    return a;
}

} // namespace mfc
