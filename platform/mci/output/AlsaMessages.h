#pragma once
// libasound writes its complaints (no sound server, no such card) straight
// to stderr, line after line, before SDL tries its next driver; the program
// says in one line of its own what came of it.

namespace platform::mci {

// Sends libasound's messages nowhere, for SDL's use of it as for any other.
void quietAlsaMessages();

} // namespace platform::mci
