// Any text as a command: the parser answers with a code, never crashes, and
// a command it accepts is complete.
#include "platform/mci/command/Command.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::mci::Command c = platform::mci::parseCommand(text);
    if (c.error == 0) {
        if (!c.verb || c.alias.isEmpty())
            std::abort();
        if (*c.verb == platform::mci::Verb::Open && c.path.isEmpty())
            std::abort();
    }
    return 0;
}
