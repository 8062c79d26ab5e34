#pragma once
// The desktop's media controls (the keyboard's media keys, the shell's media
// panel) wired to the player's commands.

#include <QString>

namespace MediaControls {

// Hands path to the copy that runs already, with the desktop's activation
// token of this start: true once it has taken it (within 2 s), false when
// no copy answers.
bool HandOver(const QString& path, const QString& activationToken);

// Publishes the player on the session bus as org.mpris.MediaPlayer2.yrne.
// Without a session bus the program runs as before, silently.
void PublishPlayer();

// The program is ending: the player leaves the bus at once, so that a second
// start no longer hands its file to a copy that will not play it.
void WithdrawPlayer();

} // namespace MediaControls
