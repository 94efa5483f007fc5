// The file dialog: the one door, the Qt dialog behind it, and the test script.
#include "FileDialog.h"

#include "platform/runtime/EventLoop.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace platform::forms {

namespace {

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        const auto p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

// The Qt name filter of one pair: Qt reads the patterns from the last
// parentheses, so the description is kept whole before them.
QString qtFilter(const FileFilter& f) {
    QStringList pats;
    for (const auto& p : f.patterns)
        pats << QString::fromStdString(p);
    return QString::fromStdString(f.description) + " (" + pats.join(' ') + ")";
}

class QtFileDialog final : public FileDialogService {
public:
    std::optional<FileDialogAnswer> show(const FileDialogRequest& r) override {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
        const auto filters = parseFilter(r.filter);
        QStringList names;
        for (const auto& f : filters)
            names << qtFilter(f);

        QPointer<QFileDialog> dlg = new QFileDialog;
        dlg->setWindowTitle(QString::fromStdString(r.title));
        dlg->setAcceptMode(r.kind == FileDialogKind::Save ? QFileDialog::AcceptSave
                                                          : QFileDialog::AcceptOpen);
        dlg->setFileMode(r.kind == FileDialogKind::Save ? QFileDialog::AnyFile
                                                        : QFileDialog::ExistingFile);
        // The toolkit's own dialog, so that it waits in our loop like a box.
        dlg->setOption(QFileDialog::DontUseNativeDialog, true);
        // Each filter shows its description alone, as the program wrote it
        // (which often names its patterns already: "Bak Files(*.bak)").
        dlg->setOption(QFileDialog::HideNameFilterDetails, true);
        if (r.kind == FileDialogKind::Save && !(r.flags & cdlOFNOverwritePrompt))
            dlg->setOption(QFileDialog::DontConfirmOverwrite, true);
        if (!names.isEmpty()) dlg->setNameFilters(names);
        const int index = std::clamp(r.filterIndex, 1, std::max<int>(1, names.size()));
        if (!names.isEmpty()) dlg->selectNameFilter(names[index - 1]);
        if (!r.initDir.empty()) dlg->setDirectory(QString::fromStdString(r.initDir));
        if (!r.fileName.empty()) dlg->selectFile(QString::fromStdString(r.fileName));
        if (!r.defaultExt.empty()) dlg->setDefaultSuffix(QString::fromStdString(r.defaultExt));
        dlg->setWindowModality(Qt::ApplicationModal);

        int done = 0; // 1 accepted, -1 rejected
        QObject::connect(dlg, &QDialog::finished, dlg,
                         [&](int result) { done = result == QDialog::Accepted ? 1 : -1; });
        dlg->show();
        auto& loop = EventLoop::instance();
        while (done == 0 && dlg && !loop.quitRequested())
            DoEvents();
        std::optional<FileDialogAnswer> answer;
        if (done == 1 && dlg && !dlg->selectedFiles().isEmpty()) {
            FileDialogAnswer a;
            a.fileName = dlg->selectedFiles().front().toStdString();
            // The dialog names the chosen filter as it shows it: by its description.
            const QString chosen = dlg->selectedNameFilter();
            int i = names.indexOf(chosen);
            for (std::size_t k = 0; i < 0 && k < filters.size(); ++k)
                if (QString::fromStdString(filters[k].description).trimmed() == chosen.trimmed())
                    i = static_cast<int>(k);
            a.filterIndex = std::max(1, i + 1);
            answer = a;
        }
        delete dlg.data();
        return answer;
    }
};

std::shared_ptr<FileDialogService>& installed() {
    static std::shared_ptr<FileDialogService> s;
    return s;
}

} // namespace

std::vector<FileFilter> parseFilter(const std::string& filter) {
    std::vector<FileFilter> out;
    if (trimmed(filter).empty()) return out;
    const auto parts = split(filter, '|');
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        FileFilter f;
        f.description = parts[i];
        const std::string pats = i + 1 < parts.size() ? parts[i + 1] : std::string("*");
        for (const auto& p : split(pats, ';'))
            if (!trimmed(p).empty()) f.patterns.push_back(trimmed(p));
        if (f.patterns.empty()) f.patterns.push_back("*");
        out.push_back(std::move(f));
    }
    return out;
}

std::shared_ptr<FileDialogService> setFileDialogService(std::shared_ptr<FileDialogService> s) {
    return std::exchange(installed(), std::move(s));
}

std::optional<FileDialogAnswer> showFileDialog(const FileDialogRequest& request) {
    // While the program closes nobody is left to answer.
    if (EventLoop::instance().quitRequested()) return std::nullopt;
    std::shared_ptr<FileDialogService> s = installed(); // held for the call
    if (!s) {
        static QtFileDialog qt;
        return qt.show(request);
    }
    return s->show(request);
}

bool CommonDialog::run(FileDialogKind kind) {
    r_.kind = kind;
    auto a = showFileDialog(r_);
    if (!a) return false;
    r_.fileName = a->fileName;
    r_.filterIndex = a->filterIndex;
    return true;
}

std::optional<FileDialogAnswer> ScriptedFileDialog::show(const FileDialogRequest& request) {
    shown.push_back(request);
    if (onShow) onShow(request);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    if (a && a->filterIndex == 0) a->filterIndex = request.filterIndex;
    return a;
}

} // namespace platform::forms
