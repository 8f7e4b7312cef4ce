#pragma once
#include <QObject>
#include <QString>

class QLocalServer;

namespace rovana {

// The running viewer takes the clips of later starts: it listens on a local socket in the
// user's runtime folder, and a second start writes the clip's absolute path to it (one line,
// UTF-8; an empty line only asks the viewer to come to the front).
class ClipHandOverServer : public QObject
{
    Q_OBJECT
public:
    explicit ClipHandOverServer(QObject *parent = nullptr);
    // Starts listening; only the process that holds the single-instance lock calls it, so a
    // socket left by a crashed viewer is removed first.
    bool Listen();

signals:
    // A later start handed over `path` (empty: it named no clip).
    void clipHandedOver(const QString &path);

private:
    void takeConnection();
    QLocalServer *server_ = nullptr;
};

// The socket's path: "rovana-viewer-<uid>" in $XDG_RUNTIME_DIR (the temporary folder when
// there is none), so two users never meet.
QString ClipHandOverSocketPath();

// Hands `path` (may be empty) to the running viewer, retrying while it is still starting up
// for at most `timeoutMs`. False when no viewer took it.
bool HandClipOver(const QString &path, int timeoutMs = 3000);

} // namespace rovana
