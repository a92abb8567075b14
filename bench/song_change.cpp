// How long a song change holds the GUI thread, where frames are due every
// sixtieth of a second: the longest gap between the ticks of a 1 ms timer
// from the change until the new song plays, with the song opened at once
// (the baseline) and in the background, for the bundled MIDI song (its
// synthesizer and sound font load as it opens) and a WAV song. The player
// plays on SDL's silent dummy output.
// Usage: song_change [rounds], 10 by default.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/MediaPlayer.h"
#include "bench/FigureLine.h"
#include "system/PrivateWorkDir.h"
#include "tools/make-content/MidiMaker.h"
#include "tools/make-content/SongMaker.h"

namespace {

enum class Opening { AtOnce, InBackground };

// A song changed to, and the name of its figure.
struct Song {
    const char* file;
    const char* measure;
};

// The GUI thread's longest stall, in ms, over one song change: from a tick
// of the timer, the song is opened and played; the ticks go on until it
// plays, and 20 ms more.
double LongestStall(MediaPlayer& player, const std::string& file, Opening opening) {
    QElapsedTimer clock;
    clock.start();
    double lastTick = 0, longest = 0, playing = -1;
    bool changed = false;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QEventLoop loop;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (changed) longest = std::max(longest, now - lastTick);
        lastTick = now;
        if (!changed && now > 20) {
            changed = true;
            player.FileName = file;
            opening == Opening::AtOnce ? player.Open() : player.OpenInBackground();
            player.Rewind();
            player.Play();
            lastTick = double(clock.nsecsElapsed()) / 1e6;
            longest = std::max(longest, lastTick - now);
        }
        if (changed && playing < 0 && player.IsOpen()) playing = now;
        if (playing >= 0 && now - playing > 20) loop.quit();
    });
    ticks.start();
    loop.exec();
    player.Close();
    return longest;
}

struct Figures {
    double mean = 0, worst = 0;
    std::vector<double> stalls;  // ms, one a round
};

Figures Measure(MediaPlayer& player, const std::string& file, Opening opening, int rounds) {
    Figures figures;
    for (int round = 0; round < rounds; ++round) {
        const double stall = LongestStall(player, file, opening);
        figures.mean += stall / rounds;
        figures.worst = std::max(figures.worst, stall);
        figures.stalls.push_back(stall);
    }
    return figures;
}

// The line for people, and the figure of the ratios round by round.
void Report(const Song& song, const Figures& atOnce, const Figures& background) {
    std::printf("%s: longest GUI stall at once mean %.2f ms (worst %.2f), in the background "
                "mean %.2f ms (worst %.2f); ratio background / at once = %.3f\n",
                song.file, atOnce.mean, atOnce.worst, background.mean, background.worst,
                atOnce.mean > 0 ? background.mean / atOnce.mean : 0.0);
    std::vector<double> ratios;
    for (size_t round = 0; round < atOnce.stalls.size(); ++round) {
        if (atOnce.stalls[round] > 0)
            ratios.push_back(background.stalls[round] / atOnce.stalls[round]);
    }
    PrintFigure(song.measure, ratios);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    PrivateWorkDir folder;
    const auto inFolder = [&](const std::string& name) { return folder.Path() + "/" + name; };
    if (!WriteBytes(inFolder("night.mid"), StandardMidiFile(kNightOrbitTempo, NightOrbit())) ||
        !WriteWav(inFolder("song.wav"), SynthesizeSong(1))) {
        std::fprintf(stderr, "song_change: cannot write the songs\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    MediaPlayer player;
    // The first open loads the sound libraries and opens the output: not
    // part of a change.
    LongestStall(player, inFolder("song.wav"), Opening::AtOnce);
    for (const Song& song :
         {Song{"night.mid", "song_change_midi"}, Song{"song.wav", "song_change_wav"}}) {
        const Figures atOnce = Measure(player, inFolder(song.file), Opening::AtOnce, rounds);
        const Figures background = Measure(player, inFolder(song.file), Opening::InBackground,
                                           rounds);
        Report(song, atOnce, background);
    }
    return 0;
}
