#pragma once
// The file and colour dialogs, each through the program's one dialog service:
// the desktop's dialogs in the program, a script in tests.
#include "platform/mfc/Types.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mfc {

class CWnd;

inline constexpr DWORD OFN_READONLY = 0x1;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

// Filters as "Text File(*.lcd)|*.lcd|Data File(*.txt)|*.txt||"; the file
// name may be a folder and a pattern ("/data/*.lcd"), which proposes that
// folder and no name.
class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const std::string& defExt = {},
                const std::string& fileName = {}, DWORD flags = OFN_HIDEREADONLY,
                const std::string& filter = {}, CWnd* parent = nullptr);
    // IDOK or IDCANCEL.
    INT_PTR DoModal();
    std::string GetPathName() const;
    std::string GetFileName() const;
    // The extension of the chosen name without the dot, as typed.
    std::string GetFileExt() const;
    std::string GetFileTitle() const;

    struct Request {
        bool open = true;
        std::string defExt;
        std::string fileName;
        DWORD flags = 0;
        std::string filter;
    };
    const Request& request() const { return req_; }

private:
    Request req_;
    std::string chosen_;
};

inline constexpr DWORD CC_RGBINIT = 0x1;
inline constexpr DWORD CC_FULLOPEN = 0x2;
inline constexpr DWORD CC_ANYCOLOR = 0x100;

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    INT_PTR DoModal();
    COLORREF GetColor() const { return color_; }

private:
    COLORREF initial_;
    DWORD flags_;
    COLORREF color_ = 0;
};

// The colour dialog service: what was asked (the initial colour, when the
// caller preselects one) and the colour chosen, or nothing for Cancel.
struct ColorDialogRequest {
    std::optional<COLORREF> initial;
};
class ColorDialogService {
public:
    virtual ~ColorDialogService() = default;
    virtual std::optional<COLORREF> show(const ColorDialogRequest& request) = 0;
};
std::shared_ptr<ColorDialogService> setColorDialogService(std::shared_ptr<ColorDialogService> s);

// Records every request and answers from a queue; an empty queue cancels.
class ScriptedColorDialog final : public ColorDialogService {
public:
    std::optional<COLORREF> show(const ColorDialogRequest& request) override;
    std::vector<ColorDialogRequest> shown;
    std::deque<std::optional<COLORREF>> answers;
    std::function<void(const ColorDialogRequest&)> onShow;
};

} // namespace mfc
