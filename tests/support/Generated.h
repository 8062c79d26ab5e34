#pragma once
// Resources that a generator of ours writes.

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs a generator on its output path (a file or a folder); true when it
// ended well.
inline bool generate(const QString& generator, const QString& output) {
    QProcess gen;
    gen.start(generator, {output});
    return gen.waitForFinished() && gen.exitStatus() == QProcess::NormalExit && gen.exitCode() == 0;
}
