// The ears of the music tests.
//   audio_check tone FILE.wav HERTZ SECONDS   writes a pure tone as a WAV song
//   audio_check scan FILE.raw HERTZ           describes what SDL's disk output
//                                             recorded (16-bit stereo, 44.1 kHz)
// The scan prints, one per line: "seconds S" (length of the recording),
// "sound S" (seconds of audible sound), "tone S" (seconds of the tone), and
// "segment FROM TO" for each stretch of the tone.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/make-content/SongMaker.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRecordingRate = 44100;
constexpr int kWindow = 441;  // 10 ms

int WriteTone(const std::string& path, double hertz, double seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kSongRate));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(
            std::lround(16000 * std::sin(2 * kPi * hertz * double(i) / kSongRate)));
    }
    return WriteWav(path, samples) ? 0 : 1;
}

// The share of a window's energy that lies at `hertz` (Goertzel), 0 to 1.
double ToneShare(const std::vector<double>& window, double hertz) {
    const double w = 2 * kPi * hertz / kRecordingRate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0, energy = 0;
    for (double x : window) {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += x * x;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return energy > 0 ? 2 * power / (double(window.size()) * energy) : 0;
}

int Scan(const std::string& path, double hertz) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "audio_check: cannot read %s\n", path.c_str());
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    const size_t frames = bytes.size() / 4;
    const int16_t* samples = reinterpret_cast<const int16_t*>(bytes.data());
    double sound = 0, tone = 0;
    double segmentStart = -1;
    std::vector<std::pair<double, double>> segments;
    for (size_t first = 0; first + kWindow <= frames; first += kWindow) {
        std::vector<double> window(kWindow);
        double sum = 0;
        for (int i = 0; i < kWindow; ++i) {
            // Both channels carry the same song; their mean is enough.
            window[i] = (samples[2 * (first + i)] + samples[2 * (first + i) + 1]) / 2.0;
            sum += window[i] * window[i];
        }
        const bool audible = std::sqrt(sum / kWindow) > 300;
        const bool isTone = audible && ToneShare(window, hertz) > 0.7;
        const double at = double(first) / kRecordingRate;
        sound += audible ? 0.01 : 0;
        tone += isTone ? 0.01 : 0;
        if (isTone && segmentStart < 0) segmentStart = at;
        if (!isTone && segmentStart >= 0) {
            segments.push_back({segmentStart, at});
            segmentStart = -1;
        }
    }
    const double seconds = double(frames) / kRecordingRate;
    if (segmentStart >= 0) segments.push_back({segmentStart, seconds});
    std::printf("seconds %.2f\nsound %.2f\ntone %.2f\n", seconds, sound, tone);
    for (const auto& [from, to] : segments) std::printf("segment %.2f %.2f\n", from, to);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "tone" && argc == 5)
        return WriteTone(argv[2], std::atof(argv[3]), std::atof(argv[4]));
    if (command == "scan" && argc == 4) return Scan(argv[2], std::atof(argv[3]));
    std::fprintf(stderr, "Usage: audio_check tone FILE.wav HERTZ SECONDS | scan FILE.raw HERTZ\n");
    return 2;
}
