/*
 * Routes every message box through one static sink. When a sink is installed, each call becomes a
 * MessageRecord passed to it, and its bool result answers the questions. Without a sink a modal
 * QMessageBox opens over the active window. GuardHandler turns exceptions escaping a handler body
 * into ShowError calls, so a sink captures those too.
 */
#include "platform/Messages.h"

#include "platform/Errors.h"

#include <QApplication>
#include <QMessageBox>

namespace rovana {
namespace {
MessageSink &sink()
{
    static MessageSink s;
    return s;
}

QWidget *activeParent()
{
    // Without a QApplication there is no widget to ask for, so the boxes open with no parent.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) ? QApplication::activeWindow()
                                                                      : nullptr;
}
} // namespace

void SetMessageSink(MessageSink s)
{
    sink() = std::move(s);
}
void ResetMessageSink()
{
    sink() = nullptr;
}

void ShowMessage(const QString &text)
{
    // A sink's result is ignored for plain messages and errors; it matters only for AskYesNo and
    // AskOkCancel.
    if (sink()) {
        sink()({MessageKind::Information, text});
        return;
    }
    QMessageBox::information(activeParent(), QApplication::applicationDisplayName(), text);
}

void ShowError(const QString &text)
{
    if (sink()) {
        sink()({MessageKind::Error, text});
        return;
    }
    QMessageBox::critical(activeParent(), QApplication::applicationDisplayName(), text);
}

bool AskYesNo(const QString &text, const QString &caption)
{
    if (sink())
        return sink()({MessageKind::Question, text, caption});
    const QString title = caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
    return QMessageBox::question(activeParent(), title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool AskOkCancel(const QString &text)
{
    if (sink())
        return sink()({MessageKind::Warning, text});
    return QMessageBox::warning(activeParent(), QApplication::applicationDisplayName(), text,
                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool GuardHandler(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const RovanaError &e) {
        ShowError(e.text);
    } catch (const std::exception &e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace rovana
