/*
 * Holds the user's chosen layout and rear mirror, keeps the menu's check marks in step with them
 * and writes each change to the settings file. While the rear full view is active, the panels show
 * the rear picture and chosen_ changes only the stored choice, which EndRearView then shows.
 * Restore, SetLayout and SetRearMirror each call syncActions, so the menu agrees with the state
 * whether or not the menu exists yet.
 */
#include "playback/LayoutSession.h"
#include "platform/Messages.h"
#include "playback/PicturePanels.h"
#include "playback/ViewSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace rovana {

LayoutSession::LayoutSession(PicturePanels *panels, QString iniPath, QObject *parent)
    : QObject(parent), panels_(panels), iniPath_(std::move(iniPath))
{
}

void LayoutSession::Restore()
{
    const ViewSettings s = ReadViewSettings(iniPath_);
    chosen_ = s.layout;
    rearMirror_ = s.rearMirror;
    // During the rear full view the panels keep showing the rear; the restored choice waits for
    // EndRearView.
    if (!rearView_)
        panels_->setViewLayout(chosen_);
    syncActions();
    emit rearMirrorChanged(rearMirror_);
}

void LayoutSession::AddMenuEntries(QMenu *menu)
{
    QMenu *sub = menu->addMenu(tr("Layout"));
    sub->setObjectName(QStringLiteral("mnuLayout"));
    auto *group = new QActionGroup(sub);
    // The texts and actions_ are indexed by the layout's value, so their order follows ViewLayout.
    const std::array<QString, 4> texts{tr("Front only"), tr("Rear only"), tr("Picture in picture"),
                                       tr("Side by side")};
    for (ViewLayout l : {ViewLayout::Front, ViewLayout::Rear, ViewLayout::Pip, ViewLayout::Side}) {
        QAction *a = sub->addAction(texts[size_t(l)]);
        a->setObjectName(QStringLiteral("mnuLayout_") + ViewLayoutKey(l));
        a->setCheckable(true);
        group->addAction(a);
        // A refused settings write is shown, not thrown into the event loop.
        connect(a, &QAction::triggered, this, [this, l] { GuardHandler([&] { SetLayout(l); }); });
        actions_[size_t(l)] = a;
    }
    sub->addSeparator();
    mirrorAction_ = sub->addAction(tr("Mirror rear picture"));
    mirrorAction_->setObjectName(QStringLiteral("mnuRearMirror"));
    mirrorAction_->setCheckable(true);
    connect(mirrorAction_, &QAction::triggered, this,
            [this](bool on) { GuardHandler([&] { SetRearMirror(on); }); });
    // Checks the entries against a state that Restore may have read before the menu existed.
    syncActions();
}

void LayoutSession::SetLayout(ViewLayout layout)
{
    chosen_ = layout;
    if (!rearView_)
        panels_->setViewLayout(layout);
    syncActions();
    // The view changes before the write, so a refused write still leaves the new layout shown and
    // checked.
    WriteViewLayout(iniPath_, layout);
}

void LayoutSession::CycleLayout()
{
    // The cycle starts from the choice, not from the rear full view shown meanwhile.
    SetLayout(NextViewLayout(chosen_));
}

void LayoutSession::SetRearMirror(bool on)
{
    rearMirror_ = on;
    syncActions();
    WriteRearMirror(iniPath_, on);
    // Emitted after the write, so listeners hear of the change only when the write did not throw.
    emit rearMirrorChanged(on);
}

void LayoutSession::BeginRearView()
{
    rearView_ = true;
    panels_->setViewLayout(ViewLayout::Rear);
}

void LayoutSession::EndRearView()
{
    // A second EndRearView, or one without a BeginRearView, leaves the panels alone.
    if (!rearView_)
        return;
    rearView_ = false;
    panels_->setViewLayout(chosen_);
}

void LayoutSession::syncActions()
{
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i])
            actions_[i]->setChecked(i == size_t(chosen_));
    }
    if (mirrorAction_)
        mirrorAction_->setChecked(rearMirror_);
}

} // namespace rovana
