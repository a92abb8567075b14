#include "tools/make-content/MidiMaker.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

constexpr int kTicksPerBeat = 480;
constexpr int kMicrosecondsPerMinute = 60000000;

// Meta events: the marker, then the type.
constexpr uint8_t kMeta = 0xff, kTrackName = 0x03, kEndOfTrack = 0x2f, kTempo = 0x51,
                  kTimeSignature = 0x58;
// Channel messages, the channel in the low four bits; a data byte has seven.
constexpr uint8_t kNoteOff = 0x80, kNoteOn = 0x90, kProgramChange = 0xc0;
constexpr uint8_t kChannelBits = 0x0f, kDataBits = 0x7f;
constexpr uint8_t kMaxVelocity = 127, kReleaseVelocity = 64;

// A channel event at an absolute tick. At the same tick a note's end comes
// before a note's start, so a repeated key is released before it sounds again.
struct Event {
    uint32_t tick;
    int order;  // 0 end of a note, 1 anything else
    std::vector<uint8_t> bytes;
};

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xff));
    }
}

// A delta time as a variable-length quantity: seven bits a byte, high bit
// set on every byte but the last.
void PutVariableLength(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = value & 0x7f;
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(groups[--count] | 0x80);
    }
    out.push_back(groups[0]);
}

uint32_t Ticks(double beats) {
    return static_cast<uint32_t>(std::lround(beats * kTicksPerBeat));
}

// A track chunk of the events, sorted, with the closing end-of-track event.
std::vector<uint8_t> TrackChunk(std::vector<Event> events) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body;
    uint32_t now = 0;
    for (const Event& event : events) {
        PutVariableLength(body, event.tick - now);
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
        now = event.tick;
    }
    const uint8_t endOfTrack[] = {0x00, kMeta, kEndOfTrack, 0x00};
    body.insert(body.end(), std::begin(endOfTrack), std::end(endOfTrack));
    std::vector<uint8_t> chunk = {'M', 'T', 'r', 'k'};
    PutBigEndian(chunk, static_cast<uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

Event TrackName(const std::string& name) {
    Event event{0, 1, {kMeta, kTrackName}};
    PutVariableLength(event.bytes, static_cast<uint32_t>(name.size()));
    event.bytes.insert(event.bytes.end(), name.begin(), name.end());
    return event;
}

// The conductor track: the tempo (microseconds a beat) and a 4/4 bar.
std::vector<uint8_t> ConductorChunk(int beatsPerMinute) {
    Event tempo{0, 1, {kMeta, kTempo, 0x03}};
    PutBigEndian(tempo.bytes, static_cast<uint32_t>(kMicrosecondsPerMinute / beatsPerMinute), 3);
    Event meter{0, 1, {kMeta, kTimeSignature, 0x04, 4, 2, 24, 8}};
    return TrackChunk({TrackName("Night Orbit"), tempo, meter});
}

std::vector<uint8_t> InstrumentChunk(const MidiTrack& track) {
    const uint8_t channel = static_cast<uint8_t>(track.channel & kChannelBits);
    std::vector<Event> events = {TrackName(track.name)};
    const uint8_t program = static_cast<uint8_t>(track.program & kDataBits);
    events.push_back({0, 1, {static_cast<uint8_t>(kProgramChange | channel), program}});
    for (const MidiNote& note : track.notes) {
        const uint8_t key = static_cast<uint8_t>(note.key & kDataBits);
        const int loudness = std::clamp(note.velocity, 1, int(kMaxVelocity));
        const uint8_t velocity = static_cast<uint8_t>(loudness);
        const uint8_t on = static_cast<uint8_t>(kNoteOn | channel);
        const uint8_t off = static_cast<uint8_t>(kNoteOff | channel);
        events.push_back({Ticks(note.start), 1, {on, key, velocity}});
        events.push_back({Ticks(note.start + note.beats), 0, {off, key, kReleaseVelocity}});
    }
    return TrackChunk(std::move(events));
}

// Appends a line of notes, each following the one before; key 0 is a rest.
void Line(std::vector<MidiNote>& notes, double& at,
          std::initializer_list<std::pair<int, double>> line, int velocity) {
    for (const auto& [key, beats] : line) {
        if (key > 0) {
            notes.push_back({key, at, beats * 0.9, velocity});
        }
        at += beats;
    }
}

}  // namespace

std::vector<uint8_t> StandardMidiFile(int beatsPerMinute, const std::vector<MidiTrack>& tracks) {
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
    PutBigEndian(file, 6, 4);
    PutBigEndian(file, 1, 2);  // format 1: tracks played together
    PutBigEndian(file, static_cast<uint32_t>(tracks.size() + 1), 2);
    PutBigEndian(file, kTicksPerBeat, 2);
    const std::vector<uint8_t> conductor = ConductorChunk(beatsPerMinute);
    file.insert(file.end(), conductor.begin(), conductor.end());
    for (const MidiTrack& track : tracks) {
        const std::vector<uint8_t> chunk = InstrumentChunk(track);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

std::vector<MidiTrack> NightOrbit() {
    MidiTrack lead{"Lead", 0, 4, {}};  // electric piano
    double at = 0;
    Line(lead.notes, at, {{64, 1}, {67, 1}, {71, 1}, {74, 1}, {72, 1.5}, {71, 0.5}, {67, 2}}, 96);
    Line(lead.notes, at, {{69, 1}, {72, 1}, {76, 1}, {74, 1}, {71, 3}, {0, 1}}, 92);
    Line(lead.notes, at, {{67, 1}, {71, 1}, {74, 1.5}, {72, 0.5}, {71, 1}, {69, 1}, {66, 2}}, 96);
    Line(lead.notes, at, {{67, 1}, {66, 1}, {64, 1}, {66, 1}, {64, 4}}, 88);
    // One chord a bar: E minor, A minor, G, B7 (the bass root first).
    const int bars[4][4] = {{40, 52, 55, 59}, {45, 57, 60, 64}, {43, 55, 59, 62}, {47, 54, 57, 63}};
    MidiTrack strings{"Strings", 1, 48, {}};
    MidiTrack bass{"Bass", 2, 33, {}};
    for (int bar = 0; bar < 8; ++bar) {
        const int* chord = bars[bar / 2];
        const double start = bar * 4.0;
        for (int k = 1; k < 4; ++k) {
            strings.notes.push_back({chord[k], start, 3.9, 56});
        }
        bass.notes.push_back({chord[0], start, 1.8, 90});
        bass.notes.push_back({chord[0] + 7, start + 2, 1.8, 80});
    }
    return {lead, strings, bass};
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}
