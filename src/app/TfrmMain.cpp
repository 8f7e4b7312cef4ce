#include "app/TfrmMain.h"

#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/ProgramDir.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

namespace rovana {

TfrmMain::TfrmMain(QWidget *parent) : QWidget(parent)
{
    buildLayout();
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

template <typename Sender, typename Signal>
void TfrmMain::on(Sender *sender, Signal signal, std::function<void()> handler)
{
    connect(sender, signal, this, [handler = std::move(handler)] { GuardHandler(handler); });
}

void TfrmMain::FormCreate()
{
    ProgramDir = rovana::ProgramDir();
    QDir().mkdir(ProgramDir + QStringLiteral("temp")); // one level; a failure is ignored
    SystemTempDir = QDir::tempPath() + QLatin1Char('/');

    GuardHandler([this] {
        const QString ini = ConfIniPath();
        const int left = ReadInteger(ini, QStringLiteral("POSITION"), QStringLiteral("LEFT"), 0);
        const int top = ReadInteger(ini, QStringLiteral("POSITION"), QStringLiteral("TOP"), 0);
        const int w = ReadInteger(ini, QStringLiteral("POSITION"), QStringLiteral("WIDTH"), 1504);
        const int h = ReadInteger(ini, QStringLiteral("POSITION"), QStringLiteral("HEIGHT"), 946);
        move(left, top);
        resize(w, h);
    });
    NormalWidth = width();
    NormalHeight = height();
    fullViewActive = false;
}

void TfrmMain::FormShow()
{
    if (shown_)
        return;
    shown_ = true;
    // An error in one step skips the remaining steps; the window is still shown and centred.
    GuardHandler([this] {
        frontRearSwapped = false;
        CaptionBase = QStringLiteral("Rovana Viewer [") + FileVersionText() + QLatin1Char(']');
        setWindowTitle(CaptionBase);
        pnlBright->move(584, 64);
    });
    centreOnScreen();
}

void TfrmMain::centreOnScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect frame = frameGeometry();
    move(area.left() + (area.width() - frame.width()) / 2,
         area.top() + (area.height() - frame.height()) / 2);
}

void TfrmMain::FormCloseQuery()
{
}

void TfrmMain::FormClose()
{
    GuardHandler([this] {
        const QString ini = ConfIniPath();
        // Stored as the window's left, top, width and height in its normal state.
        const QRect g = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
        const QRect f = frameGeometry();
        WriteInteger(ini, QStringLiteral("POSITION"), QStringLiteral("LEFT"), f.left());
        WriteInteger(ini, QStringLiteral("POSITION"), QStringLiteral("TOP"), f.top());
        WriteInteger(ini, QStringLiteral("POSITION"), QStringLiteral("WIDTH"), g.width());
        WriteInteger(ini, QStringLiteral("POSITION"), QStringLiteral("HEIGHT"), g.height());
    });
}

void TfrmMain::FormResize()
{
    NormalWidth = width();
    NormalHeight = height();
    placeCompass();
}

void TfrmMain::btnConfigClick()
{
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    FormClose();
    event->accept();
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmMain::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
}

} // namespace rovana
