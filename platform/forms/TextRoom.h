#pragma once
// How much room a widget leaves for its text once its own parts are taken
// off (check and option marks, button bevels, combo arrows, edit frames and
// margins), and how much its text needs in the font it really has. Shared by
// the text-fit checks of the forms and of the dialog platform, which walk
// their own controls and name them in their own way.
#include <QSize>
#include <QString>

#include <string>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::textroom {

struct Fit {
    QString text;
    QSize need;
    QSize room;
    bool fits() const { return need.width() <= room.width() && need.height() <= room.height(); }
    // "name: \"text\" needs W x H px, room w x h px"
    std::string describe(const std::string& name) const;
};

// A label that wraps words may use as many lines as its height holds.
Fit label(const QLabel* l);
Fit button(const QPushButton* b);
// A check box or option button; `leftTaken` pixels at its left edge belong to
// something the program draws there (the box moves aside for it).
Fit mark(const QAbstractButton* b, bool option, int leftTaken = 0);
Fit frame(const QGroupBox* g);
// `text` is what the edit shows (a text set in code may not be in it yet).
Fit edit(const QLineEdit* e, const QString& text);
Fit combo(const QComboBox* c);

} // namespace platform::textroom
