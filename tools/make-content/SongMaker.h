#pragma once
// Synthesises the bundled songs: short tunes of a melody over chords and a
// bass line, as 16-bit mono PCM. Computed from the song's number alone, so
// every build makes the same sound files.
#include <cstdint>
#include <string>
#include <vector>

constexpr int kSongRate = 22050;  // samples per second

// Song `number` (1 to 3), about 20 seconds long.
std::vector<int16_t> SynthesizeSong(int number);

// Writes the samples as a WAV file (PCM, mono, 16-bit, kSongRate). False
// when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples);
