/*
 * Command-line program that renders the catalogue's tones into a folder and, on request, the lunch
 * melody into a file of its own. The arguments are read in full before anything is created, so a
 * usage error leaves the disk untouched. The exit code is 0 on success, 1 when a folder or file
 * cannot be written and 2 for wrong arguments.
 */
#include "BellSynth.h"
#include "ToneCatalog.h"
#include "WavWriter.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

namespace {

constexpr int kSampleRate = 44100;

void printUsage(std::ostream& out) {
    out << "Usage: vesmora-tonegen OUTDIR [--lunch-source FILE]\n"
           "Writes the bell tones and the sample announcement into OUTDIR as 16-bit PCM WAV files;\n"
           "with --lunch-source, also writes the lunch melody to FILE.\n";
}

bool writeTone(const ToneDefinition& tone, const std::filesystem::path& path) {
    const BellSynth synth(kSampleRate);
    WavWriter writer(kSampleRate);
    if (!writer.write(path.string(), synth.render(tone))) {
        std::cerr << "vesmora-tonegen: " << writer.error() << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path outDir;
    std::filesystem::path lunchSource;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            printUsage(std::cout);
            return 0;
        }
        // As the last argument the option has no file name to take; it then fails this test and,
        // starting with a dash, ends in the usage error. A second folder ends there too.
        if (arg == "--lunch-source" && i + 1 < argc) {
            lunchSource = argv[++i];
        } else if (!arg.empty() && arg.front() != '-' && outDir.empty()) {
            outDir = arg;
        } else {
            printUsage(std::cerr);
            return 2;
        }
    }
    if (outDir.empty()) {
        printUsage(std::cerr);
        return 2;
    }

    std::error_code error;
    // A folder that already exists is not an error, so the tool can be run again over its own
    // output.
    std::filesystem::create_directories(outDir, error);
    if (error) {
        std::cerr << "vesmora-tonegen: cannot create " << outDir.string() << ": " << error.message() << '\n';
        return 1;
    }
    for (const ToneDefinition& tone : ToneCatalog::shippedTones()) {
        // The first failure ends the run; tones written before it stay in the folder.
        if (!writeTone(tone, outDir / tone.fileName))
            return 1;
    }
    if (!lunchSource.empty()) {
        // A bare file name has no parent folder to create.
        if (lunchSource.has_parent_path()) {
            std::filesystem::create_directories(lunchSource.parent_path(), error);
            if (error) {
                std::cerr << "vesmora-tonegen: cannot create " << lunchSource.parent_path().string() << ": "
                          << error.message() << '\n';
                return 1;
            }
        }
        if (!writeTone(ToneCatalog::lunchMelody(), lunchSource))
            return 1;
    }
    return 0;
}
