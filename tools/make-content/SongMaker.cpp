/*
 * Synthesises three short tunes and writes samples as a WAV file. Each song function holds its
 * melody and chords as tables and sizes a Mixer for the whole length. Melody and Add then sum the
 * output of Voice into one buffer of doubles, where notes may overlap freely. Finish comes last
 * and turns the sums into 16-bit samples. Times inside the mixer are in seconds, so the songs
 * multiply beats by `beat` first.
 */
#include "tools/make-content/SongMaker.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "system/LittleEndian.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Timbre { Soft, Bell, Pluck, Bass, Pad };

// One played note: MIDI pitch (0 for a rest) and length in beats.
struct Note {
    int pitch;
    double beats;
};

// A bar of the accompaniment: the bass root and the chord's three notes.
struct Chord {
    int root;
    int notes[3];
};

// Equal temperament around A at key 69: twelve keys up doubles the frequency, so 81 gives 880 Hz.
double Frequency(int pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

// The sound of one timbre at time `t` into a note of frequency `f` that is
// held for `held` seconds.
double Voice(Timbre timbre, double f, double t, double held) {
    double w = 2 * kPi * f * t;
    // A rise over 12 ms, since starting at full level would click.
    double attack = std::min(1.0, t / 0.012);
    // Fades to nothing within 0.15 seconds after the note is let go: with `held` at 0.5, t = 0.575
    // gives one half. Bell and Pluck leave this out and simply die away.
    double release = t < held ? 1.0 : std::max(0.0, 1.0 - (t - held) / 0.15);
    switch (timbre) {
    case Timbre::Soft:
        return attack * release * std::exp(-t * 0.8) *
               (std::sin(w) + 0.35 * std::sin(2 * w) + 0.12 * std::sin(3 * w));
    case Timbre::Bell:
        // The overtones fade faster than the base tone, so the strike is bright and the tail
        // plain. The factor 3.01 puts the top one slightly out of tune with the rest, as in a real
        // bell.
        return attack * std::exp(-t * 2.2) *
               (std::sin(w) + 0.45 * std::exp(-t * 3) * std::sin(2 * w) +
                0.2 * std::exp(-t * 5) * std::sin(3.01 * w));
    case Timbre::Pluck: {
        double sum = 0;
        for (int k = 1; k <= 6; ++k) {
            // Higher harmonics start weaker, by 1 / k, and vanish sooner: the decay rate is 4 for
            // the first and 11.5 for the sixth.
            sum += std::exp(-t * (2.5 + k * 1.5)) * std::sin(k * w) / k;
        }
        return attack * sum;
    }
    case Timbre::Bass:
        return attack * release * std::exp(-t * 1.2) * (std::sin(w) + 0.25 * std::sin(2 * w));
    case Timbre::Pad:
        // Swells over a quarter of a second in place of the short attack, which keeps the chords
        // behind the lead.
        return std::min(1.0, t / 0.25) * release * (std::sin(w) + 0.2 * std::sin(2 * w));
    }
    return 0;
}

// Sums notes into a buffer of seconds at kSongRate.
class Mixer {
public:
    explicit Mixer(double seconds) : samples_(static_cast<size_t>(seconds * kSongRate), 0.0) {}

    void Add(Timbre timbre, int pitch, double start, double held, double level) {
        // Extra time computed after `held`. Bell and Pluck need a long tail, while the others need
        // just over the 0.15 seconds of their release; a shorter value would cut them off audibly.
        double ring = (timbre == Timbre::Bell || timbre == Timbre::Pluck) ? 1.6 : 0.16;
        size_t first = static_cast<size_t>(start * kSongRate);
        size_t count = static_cast<size_t>((held + ring) * kSongRate);
        double f = Frequency(pitch);
        // Stops at the end of the buffer, so a tail that runs past the song's length is dropped.
        // The start must not be negative, as it becomes an unsigned index.
        for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
            double t = double(i) / kSongRate;
            samples_[first + i] += level * Voice(timbre, f, t, held);
        }
    }

    void Melody(Timbre timbre, const std::vector<Note>& notes, double beat, double level) {
        double at = 0;
        for (const Note& note : notes) {
            if (note.pitch > 0) {
                // Sounds for 92 per cent of the note's length, so that repeated notes stay
                // distinct. The position still advances by the full length, for rests too, which
                // keeps the lead in step with the bars.
                Add(timbre, note.pitch, at, note.beats * beat * 0.92, level);
            }
            at += note.beats * beat;
        }
    }

    // Scales to a comfortable peak and fades the last second out.
    std::vector<int16_t> Finish() const {
        // Starts just above zero so that a silent buffer does not lead to a division by zero.
        double peak = 1e-9;
        for (double s : samples_) {
            peak = std::max(peak, std::abs(s));
        }
        std::vector<int16_t> out(samples_.size());
        size_t fade = kSongRate;
        for (size_t i = 0; i < samples_.size(); ++i) {
            // Brings the loudest sample to about 27852, which leaves headroom and ensures the
            // conversion to 16 bits cannot overflow.
            double gain = 0.85 * 32767 / peak;
            size_t left = samples_.size() - i;
            if (left < fade) {
                gain *= double(left) / fade;
            }
            out[i] = static_cast<int16_t>(std::lround(samples_[i] * gain));
        }
        return out;
    }

private:
    std::vector<double> samples_;
};

// "Morning Orbit": C major, a soft lead over held chords, 100 beats a minute.
std::vector<int16_t> MorningOrbit() {
    const double beat = 60.0 / 100;
    const std::vector<Note> lead = {{64, 1}, {67, 1}, {72, 1}, {67, 1},   {74, 1},   {71, 1},
                                    {67, 1}, {71, 1}, {72, 1}, {69, 1},   {64, 1},   {69, 1},
                                    {69, 1}, {72, 1}, {77, 2}, {76, 1.5}, {74, 0.5}, {72, 1},
                                    {67, 1}, {71, 1}, {74, 1}, {79, 2},   {77, 1},   {76, 1},
                                    {74, 1}, {69, 1}, {72, 4}};
    const Chord bars[] = {{48, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {57, 60, 64}},
                          {41, {57, 60, 65}}, {48, {60, 64, 67}}, {43, {59, 62, 67}},
                          {41, {57, 60, 65}}, {48, {60, 64, 67}}};
    // Eight bars of four beats at 0.6 seconds make 19.2 seconds; the rest is room for the last
    // notes to fade. The lead also adds up to 32 beats and must keep matching the bars.
    Mixer mix(8 * 4 * beat + 1.5);
    mix.Melody(Timbre::Soft, lead, beat, 0.4);
    for (int bar = 0; bar < 8; ++bar) {
        double at = bar * 4 * beat;
        for (int note : bars[bar].notes) {
            mix.Add(Timbre::Pad, note, at, 4 * beat * 0.97, 0.07);
        }
        mix.Add(Timbre::Bass, bars[bar].root, at, 1.8 * beat, 0.3);
        // Seven semitones above the root is the fifth, played on the third beat.
        mix.Add(Timbre::Bass, bars[bar].root + 7, at + 2 * beat, 1.8 * beat, 0.22);
    }
    return mix.Finish();
}

// "Nirra Waltz": A minor in three, bells over an oom-pah-pah, 138 a minute.
std::vector<int16_t> NirraWaltz() {
    const double beat = 60.0 / 138;
    const std::vector<Note> half = {{76, 2}, {72, 1}, {74, 1}, {77, 1}, {74, 1}, {71, 2},
                                    {68, 1}, {69, 3}, {72, 1}, {76, 1}, {77, 1}, {74, 2},
                                    {77, 1}, {76, 1}, {74, 1}, {71, 1}, {69, 3}};
    std::vector<Note> lead = half;
    for (size_t i = 0; i < half.size(); ++i) {
        // The melody is played twice. In the repeat the first eight notes, which fill four bars,
        // sound an octave higher.
        lead.push_back({half[i].pitch + (i < 8 ? 12 : 0), half[i].beats});
    }
    const Chord bars[] = {{45, {57, 60, 64}}, {50, {57, 62, 65}}, {40, {56, 59, 64}},
                          {45, {57, 60, 64}}, {41, {57, 60, 65}}, {50, {57, 62, 65}},
                          {40, {56, 59, 64}}, {45, {57, 60, 64}}};
    Mixer mix(16 * 3 * beat + 2);
    mix.Melody(Timbre::Bell, lead, beat, 0.45);
    for (int bar = 0; bar < 16; ++bar) {
        double at = bar * 3 * beat;
        const Chord& chord = bars[bar % 8];
        mix.Add(Timbre::Bass, chord.root, at, 0.9 * beat, 0.35);
        // The bass takes the first beat and the plucked chord the second and third.
        for (int step = 1; step <= 2; ++step) {
            for (int note : chord.notes) {
                mix.Add(Timbre::Pluck, note, at + step * beat, 0.5 * beat, 0.09);
            }
        }
    }
    return mix.Finish();
}

// "Drift": D major pentatonic, plucked arpeggios under a slow lead, 92 a minute.
std::vector<int16_t> Drift() {
    const double beat = 60.0 / 92;
    const std::vector<Note> lead = {{78, 2}, {76, 2}, {74, 2}, {71, 2}, {74, 1}, {76, 1},
                                    {78, 2}, {76, 4}, {81, 2}, {78, 2}, {76, 1}, {78, 1},
                                    {74, 2}, {71, 2}, {74, 2}, {74, 4}};
    const Chord bars[] = {{50, {50, 54, 57}}, {47, {47, 50, 54}}, {43, {43, 47, 50}},
                          {45, {45, 49, 52}}, {50, {50, 54, 57}}, {47, {47, 50, 54}},
                          {43, {43, 47, 50}}, {50, {50, 54, 57}}};
    Mixer mix(8 * 4 * beat + 2);
    mix.Melody(Timbre::Soft, lead, beat, 0.35);
    for (int bar = 0; bar < 8; ++bar) {
        const int* n = bars[bar].notes;
        // Eight half-beat steps that climb and fall back. The first chord gives 50, 57, 62, 66,
        // 69, 66, 62, 57.
        const int pattern[8] = {n[0],      n[2],      n[0] + 12, n[1] + 12,
                                n[2] + 12, n[1] + 12, n[0] + 12, n[2]};
        for (int step = 0; step < 8; ++step) {
            mix.Add(Timbre::Pluck, pattern[step], (bar * 4 + step * 0.5) * beat, 0.45 * beat, 0.2);
        }
        mix.Add(Timbre::Bass, bars[bar].root - 12, bar * 4 * beat, 3.8 * beat, 0.3);
    }
    return mix.Finish();
}

void PutLE(std::ofstream& out, uint32_t value, size_t bytes) {
    out << EncodeLittleEndian(value, bytes);
}

}  // namespace

std::vector<int16_t> SynthesizeSong(int number) {
    switch (number) {
    case 1: return MorningOrbit();
    case 2: return NirraWaltz();
    // Numbers other than 1 and 2 all give this song.
    default: return Drift();
    }
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of format block, 8 of data
    // heading, then the samples. One second of sound has 44100 data bytes, so 44136 is written.
    PutLE(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    PutLE(out, 16, 4);  // size of the format block
    PutLE(out, 1, 2);   // PCM
    PutLE(out, 1, 2);   // mono
    PutLE(out, kSongRate, 4);
    PutLE(out, kSongRate * 2, 4);  // bytes per second
    PutLE(out, 2, 2);              // bytes per frame
    PutLE(out, 16, 2);             // bits per sample
    out.write("data", 4);
    PutLE(out, data, 4);
    for (int16_t s : samples) {
        PutLE(out, static_cast<uint16_t>(s), 2);
    }
    // A failed open or write leaves the stream in a failed state, which the later writes keep, so
    // one check at the end covers them all.
    return static_cast<bool>(out.flush());
}
