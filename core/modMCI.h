#pragma once
// The playback engine: plays one file through the command-string service
// and repeats it from the beginning until it is stopped.

#include <QString>
#include <QtGlobal>

namespace modMCI {

// 1 while a repeat loop may go on; 0 after a single-play start.
inline qint16 LoopFlag = 0;

// With a path (in the form it is to appear in the open command): opens and
// plays it, then repeats it until its device is closed; with PlayOnce
// non-zero, starts it once and returns. With an empty path: stops and closes
// the device.
void PlayMidi(const QString& path, const qint16& PlayOnce);
void PlayWave(const QString& path, const qint16& PlayOnce);

// How many repeat loops are running, one nested in another's event pump.
int RepeatLoops();

} // namespace modMCI
