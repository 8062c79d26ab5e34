// Writes the seed corpora of the fuzz targets into DIR/<target>/.
#include "fixtures/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sndfile.h>

namespace {

// Creates the directory when needed; one that already exists counts as success. If it cannot be
// made, no write is tried.
bool put(const QString& dir, const QString& name, const fixtures::Bytes& bytes) {
    return QDir().mkpath(dir) && fixtures::writeBytes(dir + "/" + name, bytes);
}

// Puts the selector byte that fuzz_loaders and fuzz_service strip off before reading: even for
// MIDI, odd for Wave. The file's own bytes follow unchanged from offset 1.
fixtures::Bytes tagged(std::uint8_t loader, const fixtures::Bytes& file) {
    fixtures::Bytes b{loader};
    b.insert(b.end(), file.begin(), file.end());
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    // Gathers the results with &=, which does not short-circuit, so one failed seed does not keep
    // the later ones from being written.
    bool ok = true;

    const QString commands = root + "/fuzz_command";
    const char* texts[] = {"open \"/m/a b.mid\" type sequencer alias midifile",
                           "open \"/m/a\" type waveaudio alias x\" type waveaudio alias wavefile",
                           "open /m/x.wav alias w type waveaudio",
                           "stop midifile ",
                           "close midifile",
                           "play midifile from 0",
                           "status midifile mode",
                           "status wavefile length",
                           "seek w to end",
                           "pause w",
                           "resume w",
                           "play w from 4294967295"};
    int n = 0;
    // Twelve texts become the files "0" to "11". They carry no selector byte, because fuzz_command
    // reads its whole input as the command.
    for (const char* t : texts) {
        const QByteArray b(t);
        ok &= put(commands, QString::number(n++), fixtures::Bytes(b.begin(), b.end()));
    }

    const QString loaders = root + "/fuzz_loaders";
    ok &= put(loaders, "chord.mid", tagged(0, fixtures::organChord(0.2)));
    ok &= put(loaders, "chord.rmi", tagged(0, fixtures::rmid(fixtures::organChord(0.2))));
    ok &= put(loaders, "ensemble.mid", tagged(0, fixtures::ensemble(1.0)));
    // Many tracks under many tempo changes: a parse that costs tracks times
    // tempos runs into the time limit.
    ok &= put(loaders, "tempostorm.mid", tagged(0, fixtures::tempoStorm(300, 5000)));
    n = 0;
    for (const auto& f : fixtures::forgivable())
        ok &= put(loaders, QString("forgivable%1.mid").arg(n++), tagged(0, f.bytes));
    // Format, channel count and sample rate, in the order writeSine is given them below.
    const int waves[][3] = {{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100},
                            {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000},
                            {SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 22050},
                            {SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2, 11025},
                            {SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000},
                            {SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 6, 48000}};
    // The sine writer needs a path, so every format goes through this one file and is read back to
    // be tagged. It lies outside the loaders directory, so the copying at the end cannot pick it
    // up.
    const QString scratch = root + "/scratch.wav";
    n = 0;
    for (const auto& w : waves) {
        ok &= fixtures::writeSine(scratch, w[0], w[1], w[2], 0.02);
        ok &= put(loaders, QString("wave%1.wav").arg(n++), tagged(1, fixtures::readBytes(scratch)));
    }
    QFile::remove(scratch);

    // The shipped store and help file, and a store with every kind of value.
    const QString stores = root + "/fuzz_texts";
    ok &= QDir().mkpath(stores);
    for (const char* shipped :
         {"/resources/xdg/YRNE/HKEY_LOCAL_MACHINE.ini", "/resources/help/YRNE.HLP"}) {
        const QString from = QStringLiteral(YRNE_SOURCE_DIR) + QLatin1String(shipped);
        // QFile::copy refuses to overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(stores + "/" + QFileInfo(from).fileName());
        ok &= QFile::copy(from, stores + "/" + QFileInfo(from).fileName());
    }
    // The first section is the very key fuzz_texts looks up; the second adds a subkey and an empty
    // text.
    const QByteArray store = "[SOFTWARE\\Test]\nA=sz:x y\nB=dword:0x1F\nC=hex:41,00\n"
                             "D=hex(1):41,42,00\n[SOFTWARE\\Test\\Sub]\nE=sz:\n";
    ok &= put(stores, "kinds.ini", fixtures::Bytes(store.begin(), store.end()));
    // The %20 is an encoded space. There is no line end, just as fuzz_texts drops the last
    // character of a built request before parsing it.
    const QByteArray request = "topics /a%20b/YRNE.HLP";
    ok &= put(stores, "request", fixtures::Bytes(request.begin(), request.end()));
    // The service target takes the same files with the same first byte.
    const QString service = root + "/fuzz_service";
    ok &= QDir().mkpath(service);
    // Runs after all loader seeds are written, since it copies whatever the directory holds. A
    // file already present counts as success and is left as it is.
    for (const QString& name : QDir(loaders).entryList(QDir::Files))
        ok &= QFile::copy(loaders + "/" + name, service + "/" + name) ||
              QFile::exists(service + "/" + name);
    if (!ok)
        std::fprintf(stderr, "make_fuzz_seeds: could not write the seeds\n");
    // 1 means that at least one seed failed; a wrong argument count gives 2 above.
    return ok ? 0 : 1;
}
