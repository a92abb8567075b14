// The silence between two songs in the repeating mode, against the length
// of one audio buffer. The music runs as in the saver (a song of "music.ar"
// picked, extracted, opened and played, the next started from the player's
// notification on the GUI thread) on SDL's disk output, and the gaps are
// read from what that output recorded, to the sample.
// Usage: music_gap [songs], 12 by default.
#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/ContentSelection.h"
#include "audio/MediaPlayer.h"
#include "bench/FigureLine.h"
#include "saver/Music.h"
#include "system/PrivateWorkDir.h"
#include "tools/make-content/SongMaker.h"
#include "tools/nirra-ar/ArchiveWriter.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;         // the player's output rate
constexpr int kBufferFrames = 2048;  // and its buffer

// Half a second of a 1 kHz tone, as a WAV song packed into music.ar.
void MakeSongArchive(const std::string& folder) {
    std::vector<int16_t> samples(kSongRate / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(
            std::lround(16000 * std::sin(2 * kPi * 1000 * double(i) / kSongRate)));
    }
    WriteWav(folder + "/tone.wav", samples);
    WriteArchive(folder + "/music.ar", {folder + "/tone.wav"});
}

// The lengths, in frames, of the silent stretches between sounds in a
// recording of 16-bit stereo frames. A tone is never silent for 3 frames.
std::vector<size_t> Gaps(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    const int16_t* samples = reinterpret_cast<const int16_t*>(bytes.data());
    const size_t frames = bytes.size() / 4;
    std::vector<size_t> gaps;
    bool heard = false;
    size_t silent = 0;
    for (size_t i = 0; i < frames; ++i) {
        if (samples[2 * i] == 0 && samples[2 * i + 1] == 0) {
            ++silent;
            continue;
        }
        if (heard && silent >= 3) gaps.push_back(silent);
        heard = true;
        silent = 0;
    }
    return gaps;
}

}  // namespace

int main(int argc, char** argv) {
    const int songs = argc > 1 ? std::atoi(argv[1]) : 12;
    PrivateWorkDir folder;
    const std::string recording = folder.Path() + "/played.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    MakeSongArchive(folder.Path());
    QCoreApplication app(argc, argv);
    {
        ContentSelection selection;
        selection.SongsArchive = folder.Path() + "/music.ar";
        selection.WorkingFolder = folder.Path();
        const NameList names = {"tone.wav"};
        MediaPlayer player;
        // As the saver window does: the first song opens at once, the ones
        // after it in the background.
        const auto actionsOpening = [&](bool inBackground) -> MusicPlayerActions {
            return {
                .Open =
                    [&, inBackground](const std::string& fileName) {
                        player.FileName = fileName;
                        inBackground ? player.OpenInBackground() : player.Open();
                    },
                .Rewind = [&] { player.Rewind(); },
                .Play = [&] { player.Play(); },
            };
        };
        int played = 0;
        player.OnNotify = [&] {
            if (++played == songs) {
                app.quit();
            } else {
                ContinueMusic(MusicMode::Repeatedly, names, selection, actionsOpening(true));
            }
        };
        StartMusic(MusicMode::Repeatedly, names, selection, actionsOpening(false));
        app.exec();
    }  // the player closes the output, which completes the recording

    const std::vector<size_t> gaps = Gaps(recording);
    if (gaps.empty()) {
        std::fprintf(stderr, "music_gap: no gap heard\n");
        return 1;
    }
    double sum = 0, longest = 0;
    for (size_t gap : gaps) {
        sum += double(gap);
        longest = std::max(longest, double(gap));
    }
    const double buffer = kBufferFrames * 1000.0 / kRate;
    const double mean = sum / double(gaps.size()) * 1000.0 / kRate;
    const double max = longest * 1000.0 / kRate;
    std::printf("songs %d, gaps %zu: mean %.1f ms, longest %.1f ms; one buffer %.1f ms\n", songs,
                gaps.size(), mean, max, buffer);
    std::printf("ratio mean gap / buffer = %.2f\n", mean / buffer);
    std::printf("ratio longest gap / buffer = %.2f\n", max / buffer);
    std::vector<double> buffers;
    for (size_t gap : gaps) buffers.push_back(double(gap) / kBufferFrames);
    PrintFigure("song_gap", buffers);
    return 0;
}
