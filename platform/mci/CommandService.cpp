#include "platform/mci/CommandService.h"

#include "platform/mci/SoundService.h"

namespace platform::mci {

// A function-local static: made on first use, and at exit its destructor
// closes the output, joins the decoder and loader threads and frees the
// synthesizer.
CommandService& realService() {
    static SoundService service;
    return service;
}

} // namespace platform::mci
