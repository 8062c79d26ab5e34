// Any bytes as the registry store, the help file, the viewer's request line
// and a file name: each reader answers, never crashes, and what it accepts
// holds together; a name's bytes come back whole, by name and by URI.
#include "HelpDocument.h"
#include "platform/help/HelpChannel.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/BytePath.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Raw bytes may hold any data of any type: only reading them is tried.
    if (const auto key = platform::parseStoreKey(bytes, QStringLiteral("SOFTWARE\\Test")))
        if (key->size() > bytes.size())
            std::abort();
    if (const auto doc = yrnehelp::parseHelpText(bytes)) {
        if (doc->topics.isEmpty())
            std::abort();
        for (const yrnehelp::HelpTopic& t : doc->topics)
            if (t.title.isEmpty() || (t.level != 1 && t.level != 2))
                std::abort();
    }
    if (const auto file = platform::help::parseTopicsRequest(bytes))
        if (platform::help::parseTopicsRequest(platform::help::topicsRequest(*file).chopped(1)) !=
            file)
            std::abort();
    const QString name = platform::pathFromBytes(bytes);
    if (platform::pathBytes(name) != bytes || platform::pathInLine(name).contains(u'\n'))
        std::abort();
    const QString absolute = platform::pathFromBytes("/" + bytes);
    if (platform::localFileOfUri(platform::fileUri(absolute)).path != absolute)
        std::abort();
    return 0;
}
