// The program's command-string service: the sound module, loaded on first
// use. The module lies beside the program, in a build tree and installed
// alike; no search path is consulted.
#include "platform/mci/CommandService.h"

#include "platform/mci/mciErrors.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <dlfcn.h>

namespace platform::mci {
namespace {

// Without the module no device opens, as when no sound can be made at all.
class NoSound : public CommandService {
public:
    quint32 send(const QString& command, QString&, quint32, quintptr) override {
        return command.trimmed().startsWith(QLatin1String("open"), Qt::CaseInsensitive)
                   ? MCIERR_CANNOT_LOAD_DRIVER
                   : MCIERR_INVALID_DEVICE_NAME;
    }
    void warmUp() override {}
};

QString moduleFile() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/yrne-sound.so");
}

CommandService* load() {
    const QString file = moduleFile();
    void* module = dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_LOCAL);
    using Entry = CommandService* (*)();
    const auto entry =
        module ? reinterpret_cast<Entry>(dlsym(module, "yrne_sound_service")) : nullptr;
    if (CommandService* service = entry ? entry() : nullptr)
        return service;
    std::fprintf(stderr, "yrne: cannot load the sound module \"%s\": %s\n",
                 QFile::encodeName(file).constData(), module ? "no entry" : dlerror());
    static NoSound none;
    return &none;
}

} // namespace

CommandService& realService() {
    // Loaded once and never unloaded: its threads and device live until exit.
    static CommandService* const service = load();
    return *service;
}

} // namespace platform::mci
