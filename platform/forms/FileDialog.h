#pragma once
// The common file dialog through one door, as message boxes are. A caller
// fills a CommonDialog (filter, filter index, folder, proposed name, flags)
// and asks for an open or a save dialog; a cancel is a result, never an
// error. The program shows a Qt dialog; a test installs a script that records
// each request and answers it.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::forms {

// Flags of the dialog, as the callers spell them.
inline constexpr int cdlOFNReadOnly = 0x1;
inline constexpr int cdlOFNOverwritePrompt = 0x2;
inline constexpr int cdlOFNHideReadOnly = 0x4;
inline constexpr int cdlOFNPathMustExist = 0x800;
inline constexpr int cdlOFNFileMustExist = 0x1000;

enum class FileDialogKind { Open, Save };

// One filter of a filter string: "Bak Files(*.bak)|*.bak|All(*.*)|*.*" holds
// two, each a description and a pattern list ("*.txt;*.xls").
struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;
};
// Splits a filter string into its pairs; a description without a pattern
// list takes "*".
std::vector<FileFilter> parseFilter(const std::string& filter);

// What the dialog is asked to show.
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string title;
    std::string filter;
    int filterIndex = 1; // 1-based, into the filter's pairs
    std::string initDir;
    std::string fileName; // the name proposed
    std::string defaultExt;
    int flags = 0;
    bool hideReadOnly() const { return (flags & cdlOFNHideReadOnly) != 0; }
};

// What the user chose: the full path and the filter in force (1-based).
struct FileDialogAnswer {
    std::string fileName;
    int filterIndex = 1;
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // nullopt: the user cancelled.
    virtual std::optional<FileDialogAnswer> show(const FileDialogRequest& request) = 0;
};

// Installs a service (null: the Qt dialog); returns the previous one.
std::shared_ptr<FileDialogService> setFileDialogService(std::shared_ptr<FileDialogService> s);

// Shows the dialog through the installed service.
std::optional<FileDialogAnswer> showFileDialog(const FileDialogRequest& request);

// The control the callers hold: its properties keep their values between
// shows, and a show that was not cancelled updates FileName and FilterIndex.
class CommonDialog {
public:
    const std::string& DialogTitle() const { return r_.title; }
    void setDialogTitle(std::string s) { r_.title = std::move(s); }
    const std::string& Filter() const { return r_.filter; }
    void setFilter(std::string s) { r_.filter = std::move(s); }
    int FilterIndex() const { return r_.filterIndex; }
    void setFilterIndex(int i) { r_.filterIndex = i; }
    const std::string& InitDir() const { return r_.initDir; }
    void setInitDir(std::string s) { r_.initDir = std::move(s); }
    const std::string& FileName() const { return r_.fileName; }
    void setFileName(std::string s) { r_.fileName = std::move(s); }
    const std::string& DefaultExt() const { return r_.defaultExt; }
    void setDefaultExt(std::string s) { r_.defaultExt = std::move(s); }
    int Flags() const { return r_.flags; }
    void setFlags(int f) { r_.flags = f; }

    // True when the user chose a file; false when cancelled (nothing changes).
    bool ShowOpen() { return run(FileDialogKind::Open); }
    bool ShowSave() { return run(FileDialogKind::Save); }

private:
    bool run(FileDialogKind kind);
    FileDialogRequest r_;
};

// Records every request and answers from a queue: a file name (with the
// filter index the request had, or one given), or nullopt for a cancel. An
// empty queue cancels. onShow runs while the dialog is "up".
class ScriptedFileDialog final : public FileDialogService {
public:
    std::optional<FileDialogAnswer> show(const FileDialogRequest& request) override;
    void answer(std::string fileName, int filterIndex = 0) {
        answers.emplace_back(FileDialogAnswer{std::move(fileName), filterIndex});
    }
    void cancel() { answers.emplace_back(std::nullopt); }
    std::vector<FileDialogRequest> shown;
    // A filter index of 0 in an answer keeps the request's.
    std::deque<std::optional<FileDialogAnswer>> answers;
    std::function<void(const FileDialogRequest&)> onShow;
};

} // namespace platform::forms
