#pragma once
#include <QString>
#include <QStringList>

namespace rovana::testing {

// Folder of the built programs (rovana-viewer, rovana, make-sample-card).
QString binDir();

// Builds a card with tools/make-sample-card into `root` (extra options passed through) and
// returns true when the tool succeeded. Failures are reported as gtest failures.
bool makeSampleCard(const QString &root, const QStringList &options = {});

// A card built once per test binary and shared by its tests (read-only use only).
QString sharedSampleCard();

} // namespace rovana::testing
