#include "platform/mci/output/AlsaMessages.h"

#include <alsa/asoundlib.h>

namespace platform::mci {
namespace {

extern "C" void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void quietAlsaMessages() {
    // SDL opens the same libasound with dlopen, so the handler is its too.
    snd_lib_error_set_handler(dropAlsaMessage);
}

} // namespace platform::mci
