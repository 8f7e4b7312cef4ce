#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace rovana {

// Every message box of the program goes through these functions, so that tests can capture
// the texts (and answer questions) instead of blocking on a modal box.
enum class MessageKind { Information, Error, Question, Warning };

struct MessageRecord
{
    MessageKind kind;
    QString text;
    QString caption = {}; // empty: the program's name
};

// A plain message with an OK button.
void ShowMessage(const QString &text);
// The standard error display: an error raised inside a handler.
void ShowError(const QString &text);
// A Yes/No question (question icon); true when the user answered Yes. An empty caption
// shows the program's name.
bool AskYesNo(const QString &text, const QString &caption = QString());
// A warning with OK and Cancel (warning icon); true when the user chose OK.
bool AskOkCancel(const QString &text);

// Replaces the boxes by a function (tests). The function's result answers questions.
using MessageSink = std::function<bool(const MessageRecord &)>;
void SetMessageSink(MessageSink sink);
void ResetMessageSink();

// Runs a handler body; a RovanaError or std::exception it raises is shown by ShowError and
// the program goes on. Returns false when the body raised.
bool GuardHandler(const std::function<void()> &body);

} // namespace rovana
