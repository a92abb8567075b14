#include "audio/SongLoader.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>

#include "audio/SoundLibrary.h"
#include "system/LittleEndian.h"

namespace {

const SoundLibrary& Sound() {
    return SoundLibrary::Get();
}

// SDL_mixer closes a song's source once it is done with it: when it refuses
// the song, or has read it all, or at the latest when it frees it. A source
// over memory made here frees that memory then.
int CloseOwnedMemory(SDL_RWops* source) {
    Sound().Free(source->hidden.mem.base);
    Sound().FreeRW(source);
    return 0;
}

// A song of `type` read from `size` bytes at `bytes`, a block from SDL's
// allocator that belongs to the song from here on.
Mix_Music* LoadFromMemory(void* bytes, size_t size, Mix_MusicType type) {
    SDL_RWops* source = size <= INT_MAX ? Sound().RWFromConstMem(bytes, static_cast<int>(size))
                                        : nullptr;
    if (!source) {
        Sound().Free(bytes);
        return nullptr;
    }
    source->close = CloseOwnedMemory;
    return Sound().LoadMUSType_RW(source, type, 1);
}

// The samples SDL decoded, as a WAV file SDL_mixer's music loader reads:
// integer or float PCM, little-endian, 8-bit samples unsigned. The header
// goes in front of the samples in their own block, so a long song's samples
// (some 10 MB a minute) are not held twice.
Mix_Music* LoadPcmWave(const SDL_AudioSpec& format, Uint8* samples, Uint32 length) {
    const uint32_t bits = SDL_AUDIO_BITSIZE(format.format);
    const bool isSigned = SDL_AUDIO_ISSIGNED(format.format);
    if (SDL_AUDIO_ISBIGENDIAN(format.format) || (bits == 8) == isSigned ||
        length > UINT32_MAX - 36) {
        Sound().FreeWAV(samples);
        return nullptr;
    }
    const uint32_t frameBytes = format.channels * bits / 8;
    const uint32_t encoding = SDL_AUDIO_ISFLOAT(format.format) ? 3 : 1;  // float or integer PCM
    const std::string header =
        "RIFF" + EncodeLittleEndian(36 + length) + "WAVEfmt " + EncodeLittleEndian(16) +
        EncodeLittleEndian(encoding, 2) + EncodeLittleEndian(format.channels, 2) +
        EncodeLittleEndian(format.freq) + EncodeLittleEndian(format.freq * frameBytes) +
        EncodeLittleEndian(frameBytes, 2) + EncodeLittleEndian(bits, 2) + "data" +
        EncodeLittleEndian(length);
    auto* wave = static_cast<Uint8*>(Sound().Realloc(samples, header.size() + length));
    if (!wave) {
        Sound().FreeWAV(samples);
        return nullptr;
    }
    std::memmove(wave + header.size(), wave, length);
    std::memcpy(wave, header.data(), header.size());
    return LoadFromMemory(wave, header.size() + length, MUS_WAV);
}

// A WAV file of samples SDL_mixer's music loader does not decode (IMA and MS
// ADPCM), decoded by SDL.
Mix_Music* LoadDecodedWave(const std::string& fileName) {
    SDL_RWops* file = Sound().RWFromFile(fileName.c_str(), "rb");
    SDL_AudioSpec format{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!file || !Sound().LoadWAV_RW(file, 1, &format, &samples, &length)) {
        return nullptr;
    }
    return LoadPcmWave(format, samples, length);
}

// The Standard MIDI File of `size` bytes at the file's read position.
Mix_Music* LoadMidiData(std::ifstream& file, uint64_t size) {
    if (size < 4) {
        return nullptr;
    }
    auto* midi = static_cast<char*>(Sound().Malloc(size));
    if (!midi || !file.read(midi, static_cast<std::streamsize>(size)) ||
        std::memcmp(midi, "MThd", 4) != 0) {
        Sound().Free(midi);
        return nullptr;
    }
    return LoadFromMemory(midi, size, MUS_MID);
}

// The MIDI song of a RIFF MIDI file: the "data" chunk of its "RMID" form.
// Every chunk's size is checked against what the file holds, so a cut or
// damaged file is refused, not read past its end.
Mix_Music* LoadRiffMidi(std::ifstream& file, uint64_t fileSize) {
    uint64_t at = 12;  // past the form's header
    char header[8];
    while (at + 8 <= fileSize && file.seekg(static_cast<std::streamoff>(at)) &&
           file.read(header, 8)) {
        const uint64_t size = DecodeLittleEndian({header + 4, 4});
        at += 8;
        if (size > fileSize - at) {
            return nullptr;
        }
        if (std::string_view(header, 4) == "data") {
            return LoadMidiData(file, size);
        }
        at += size + (size & 1);  // chunks start at even offsets
    }
    return nullptr;
}

// A song in a RIFF form SDL_mixer's music loaders refuse, by the form its
// content names; null for anything else.
Mix_Music* LoadRiffSong(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary | std::ios::ate);
    const std::streamoff fileSize = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    char header[12];
    if (fileSize < 12 || !file.seekg(0) || !file.read(header, 12) ||
        std::string_view(header, 4) != "RIFF") {
        return nullptr;
    }
    const std::string_view form(header + 8, 4);
    if (form == "WAVE") {
        return LoadDecodedWave(fileName);
    }
    if (form == "RMID") {
        return LoadRiffMidi(file, static_cast<uint64_t>(fileSize));
    }
    return nullptr;
}

// The song as SDL_mixer reads it. Only a file whose content says nothing is
// read by its name's extension (SDL_mixer's own order is the other way
// round, so an Ogg file named .wav would fail).
Mix_Music* LoadAsTheMixerReadsIt(const std::string& fileName) {
    Sound().ClearError();
    if (SDL_RWops* file = Sound().RWFromFile(fileName.c_str(), "rb")) {
        if (Mix_Music* song = Sound().LoadMUS_RW(file, 1)) {
            return song;
        }
    }
    Sound().ClearError();
    return Sound().LoadMUS(fileName.c_str());
}

}  // namespace

Mix_Music* LoadSong(const std::string& fileName) {
    if (Mix_Music* song = LoadAsTheMixerReadsIt(fileName)) {
        return song;
    }
    // Only what SDL_mixer refused takes the other way, so every song it reads
    // plays as before; where that fails too, its words on the file stand.
    const char* error = Sound().GetError();
    const std::string why = error ? error : "";
    if (Mix_Music* song = LoadRiffSong(fileName)) {
        return song;
    }
    Sound().SetError("%s", why.c_str());
    return nullptr;
}
