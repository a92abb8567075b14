#pragma once
// Reads a song file into SDL_mixer's music, with the decoder its content asks
// for. SDL_mixer's music loaders miss two kinds that song lists of old are
// full of: WAV files of compressed samples (IMA ADPCM, MS ADPCM), which SDL
// itself decodes, and RIFF MIDI files (a Standard MIDI File wrapped in a
// RIFF "RMID" form). Those are decoded or unwrapped into memory that lives
// exactly as long as the song made of it.
#include <string>

struct _Mix_Music;

// The song in the file; null, with the loaders' error text set for this
// thread, when it cannot be read or decoded. Runs on any thread once the
// sound libraries are loaded.
_Mix_Music* LoadSong(const std::string& fileName);
