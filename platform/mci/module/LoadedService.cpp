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
    void chooseSoundFonts(const QString&) override {}
    qint64 playingPosition() const override { return 0; }
    void setOutputGain(float) override {}
};

QString moduleFile() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/yrne-sound.so");
}

// Whether the module was built for this program; says why not on stderr.
bool sameRevision(void* module, const QByteArray& file) {
    using Revision = std::uint32_t (*)();
    const auto revision = reinterpret_cast<Revision>(dlsym(module, "yrne_sound_revision"));
    if (revision && revision() == SOUND_MODULE_REVISION)
        return true;
    const QByteArray found = revision ? "interface revision " + QByteArray::number(revision())
                                      : QByteArray("no interface revision");
    std::fprintf(stderr, "yrne: cannot use the sound module \"%s\": %s, this program needs %u\n",
                 file.constData(), found.constData(), unsigned(SOUND_MODULE_REVISION));
    return false;
}

CommandService* load() {
    static NoSound none;
    const QByteArray file = QFile::encodeName(moduleFile());
    void* module = dlopen(file.constData(), RTLD_LAZY | RTLD_LOCAL);
    if (module && !sameRevision(module, file)) {
        dlclose(module);
        return &none;
    }
    using Entry = CommandService* (*)();
    const auto entry =
        module ? reinterpret_cast<Entry>(dlsym(module, "yrne_sound_service")) : nullptr;
    if (CommandService* service = entry ? entry() : nullptr)
        return service;
    std::fprintf(stderr, "yrne: cannot load the sound module \"%s\": %s\n", file.constData(),
                 module ? "no entry" : dlerror());
    return &none;
}

} // namespace

CommandService& realService() {
    // Loaded once and never unloaded: its threads and device live until exit.
    static CommandService* const service = load();
    return *service;
}

} // namespace platform::mci
