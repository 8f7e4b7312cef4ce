#pragma once
#include "playback/PictureLayout.h"

#include <QObject>
#include <QString>
#include <array>

class QAction;
class QActionGroup;
class QMenu;

namespace rovana {

class PicturePanels;

// The layout of the picture area as the user chooses it: from the menu or by cycling with
// V, kept in the settings file and read at start; the rear picture's own mirror setting;
// the rear full view, which shows the rear picture alone without changing the choice.
class LayoutSession : public QObject
{
    Q_OBJECT
public:
    LayoutSession(PicturePanels *panels, QString iniPath, QObject *parent = nullptr);

    // Reads the stored layout and rear mirror and shows them (at start).
    void Restore();
    // Adds the layout entries and the rear mirror switch to a menu.
    void AddMenuEntries(QMenu *menu);

    ViewLayout layout() const { return chosen_; }
    // Shows the layout and stores it as the user's choice.
    void SetLayout(ViewLayout layout);
    // V: the next layout of the cycle.
    void CycleLayout();

    bool rearMirror() const { return rearMirror_; }
    void SetRearMirror(bool on);

    // Full view of the rear picture: the rear alone until EndRearView; the choice is kept.
    void BeginRearView();
    void EndRearView();
    bool rearViewActive() const { return rearView_; }

    QAction *layoutAction(ViewLayout layout) const { return actions_[size_t(layout)]; }
    QAction *rearMirrorAction() const { return mirrorAction_; }

signals:
    void rearMirrorChanged(bool on);

private:
    void syncActions();

    PicturePanels *panels_;
    QString iniPath_;
    ViewLayout chosen_ = ViewLayout::Front;
    bool rearMirror_ = false;
    bool rearView_ = false;
    std::array<QAction *, 4> actions_{};
    QAction *mirrorAction_ = nullptr;
};

} // namespace rovana
