#pragma once
// SDL and SDL_mixer, loaded when the first song opens instead of with the
// program. SDL_mixer brings some forty libraries of its own (its decoders, a
// MIDI synthesizer and its sound-font loader, the sound servers' clients),
// about 4 MB resident for their start-up alone, which a saver run without
// music would carry for nothing. Once loaded they stay for the rest of the
// process: SDL's audio thread may still run code of theirs.
#include <SDL.h>
#include <SDL_mixer.h>

struct SoundLibrary {
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_WasInit) WasInit;
    decltype(&SDL_GetError) GetError;  // SDL_mixer's errors too
    decltype(&SDL_ClearError) ClearError;
    decltype(&SDL_SetError) SetError;
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_SetHintWithPriority) SetHintWithPriority;
    decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
    decltype(&SDL_RWFromFile) RWFromFile;
    decltype(&SDL_RWFromConstMem) RWFromConstMem;
    decltype(&SDL_FreeRW) FreeRW;
    decltype(&SDL_LoadWAV_RW) LoadWAV_RW;
    decltype(&SDL_FreeWAV) FreeWAV;
    decltype(&SDL_malloc) Malloc;  // SDL's allocator: SDL allocates decoded samples
    decltype(&SDL_realloc) Realloc;
    decltype(&SDL_free) Free;
    decltype(&Mix_Init) Init;
    decltype(&Mix_Quit) Quit;
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_SetSoundFonts) SetSoundFonts;
    decltype(&Mix_LoadMUS) LoadMUS;
    decltype(&Mix_LoadMUS_RW) LoadMUS_RW;
    decltype(&Mix_LoadMUSType_RW) LoadMUSType_RW;
    decltype(&Mix_FreeMusic) FreeMusic;
    decltype(&Mix_PlayMusic) PlayMusic;
    decltype(&Mix_HaltMusic) HaltMusic;
    decltype(&Mix_RewindMusic) RewindMusic;
    decltype(&Mix_PlayingMusic) PlayingMusic;
    decltype(&Mix_HookMusicFinished) HookMusicFinished;

    // The libraries, loaded at the first call. Raises EMCIDeviceError with
    // the loader's text when they cannot be loaded.
    static const SoundLibrary& Get();
    // The libraries when a song has loaded them already, else null.
    static const SoundLibrary* IfLoaded();
};
