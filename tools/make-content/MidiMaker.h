#pragma once
// Writes the bundled MIDI song: a short tune as a Standard MIDI File
// (format 1, one conductor track and one track per instrument), so that
// every build carries a song of the kind a fan site shipped in its day.
#include <cstdint>
#include <string>
#include <vector>

// One note: MIDI key, start and length in beats, and how hard it is struck.
struct MidiNote {
    int key;
    double start;
    double beats;
    int velocity;
};

// The notes one instrument plays on its own channel.
struct MidiTrack {
    std::string name;
    int channel;  // 0 to 15; 9 is the drum kit
    int program;  // General MIDI instrument, 0 to 127
    std::vector<MidiNote> notes;
};

// The bytes of a Standard MIDI File holding the tracks at the given tempo.
std::vector<uint8_t> StandardMidiFile(int beatsPerMinute, const std::vector<MidiTrack>& tracks);

// "Night Orbit": E minor, electric piano over strings and a bass, about
// 17 seconds at 112 beats a minute.
std::vector<MidiTrack> NightOrbit();
constexpr int kNightOrbitTempo = 112;

// Writes the bytes to `path`. False when the file cannot be written.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
