/*
 * Runs the make-sample-card tool for tests and keeps one card per test binary. sharedSampleCard
 * builds its card on the first call and returns the same path afterwards, or an empty string if
 * the build failed.
 */
#include "support/sample_card.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rovana::testing {

QString binDir()
{
    return QStringLiteral(ROVANA_BIN_DIR);
}

bool makeSampleCard(const QString &root, const QStringList &options)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    // The card root goes first, then any extra options unchanged.
    tool.start(binDir() + "/make-sample-card", QStringList{root} + options);
    // Waits up to 300,000 ms (five minutes). A timeout, a crash or a non-zero exit code all count
    // as failure.
    if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        // The channels are merged, so this output includes the tool's error messages too.
        ADD_FAILURE() << "make-sample-card failed: " << tool.readAll().toStdString();
        return false;
    }
    return true;
}

QString sharedSampleCard()
{
    // Function-local statics are built once. Later calls reuse the directory and the first result,
    // and the folder lasts until the process exits.
    static QTemporaryDir dir;
    static bool made = makeSampleCard(dir.path() + "/card");
    return made ? dir.path() + "/card/" : QString();
}

} // namespace rovana::testing
