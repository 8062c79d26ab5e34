#pragma once
// The media control command-string service, as the player sees it: one
// function taking a command text and answering with a 32-bit code.
//
// The commands it answers, words in any letter case, ALIAS the name the
// caller gives a device when it opens it:
//   open "PATH" type sequencer|waveaudio alias ALIAS
//   play ALIAS [from MS]     stop ALIAS     close ALIAS
//   pause ALIAS              resume ALIAS   seek ALIAS to MS|start|end
//   status ALIAS mode|length|position       (replies playing, paused or
//                                            stopped; times in ms)
// The player uses open, play from 0, stop, close and status mode. The rest
// completes the set that callers of a command-string service expect, and a
// caller may rely on it as on those: the tests and the fuzzers hold all of
// it to its replies and codes.

#include "platform/mci/mciErrors.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace platform {

// reply: the caller's buffer. A reply text is written at its start and ended
// with a NUL; what stands behind it is left as it was. replyLength counts the
// characters the service may write, NUL included; 0 means no reply wanted.
quint32 mciSendString(const QString& command, QString& reply, quint32 replyLength,
                      quintptr callback);

using MciFunction = std::function<quint32(const QString& command, QString& reply,
                                          quint32 replyLength, quintptr callback)>;

// Puts another service in place of the real one (tests); an empty function
// brings the real one back. Returns the one that was in place.
MciFunction setMciService(MciFunction service);

// Read and set beside the command strings, never through a command: where
// the file that plays stands in its current round, in microseconds (0 when
// nothing plays), and a linear gain, 0 to 1, on all the service plays. With
// a replacement in place, the position is 0 and the gain goes nowhere.
qint64 mciPlayingPosition();
void setMciOutputGain(float gain);

// Starts the real service's slow preparations (SoundFont loading) in the
// background, so that the first play does not wait for them.
void warmUpMciService();

// The SoundFonts the real service loads, `;`-separated, the last on top;
// told before its first use (empty: $YRNE_SOUNDFONT, else the default).
void chooseMciSoundFonts(const QString& soundFonts);

// Writes text as a reply: at most replyLength - 1 characters and a NUL, at
// the start of reply, keeping the rest of the buffer.
void writeMciReply(QString& reply, quint32 replyLength, const QString& text);

} // namespace platform
