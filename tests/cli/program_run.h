#pragma once
// Runs a program as scripts and users run it and keeps what it wrote.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace rovana::testing {

struct ProgramRun
{
    int exitCode = -1;
    QByteArray out, err;
};

inline ProgramRun Program(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    ProgramRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace rovana::testing
