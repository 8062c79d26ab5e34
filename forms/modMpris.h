#pragma once
// The desktop's media controls (the keyboard's media keys, the shell's media
// panel) wired to the player's commands.

namespace modMpris {

// Publishes the player on the session bus as org.mpris.MediaPlayer2.yrne.
// Without a session bus the program runs as before, silently.
void PublishPlayer();

} // namespace modMpris
