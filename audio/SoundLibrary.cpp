#include "audio/SoundLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <string>

#include "system/Exceptions.h"

namespace {

std::atomic<const SoundLibrary*> loaded{nullptr};

// The function `name` of the library, or an error naming it.
template <typename Function>
void Resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (!function) {
        throw EMCIDeviceError(std::string("The sound library lacks ") + name);
    }
}

const SoundLibrary* Load() {
    // SDL_mixer's own dependencies bring SDL, so its functions resolve
    // through the same handle.
    void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw EMCIDeviceError(why ? why : "Unknown error code");
    }
    static SoundLibrary library;
    SoundLibrary& l = library;
    Resolve(handle, "SDL_InitSubSystem", l.InitSubSystem);
    Resolve(handle, "SDL_QuitSubSystem", l.QuitSubSystem);
    Resolve(handle, "SDL_WasInit", l.WasInit);
    Resolve(handle, "SDL_GetError", l.GetError);
    Resolve(handle, "SDL_ClearError", l.ClearError);
    Resolve(handle, "SDL_SetError", l.SetError);
    Resolve(handle, "SDL_SetHint", l.SetHint);
    Resolve(handle, "SDL_SetHintWithPriority", l.SetHintWithPriority);
    Resolve(handle, "SDL_GetCurrentAudioDriver", l.GetCurrentAudioDriver);
    Resolve(handle, "SDL_RWFromFile", l.RWFromFile);
    Resolve(handle, "SDL_RWFromConstMem", l.RWFromConstMem);
    Resolve(handle, "SDL_FreeRW", l.FreeRW);
    Resolve(handle, "SDL_LoadWAV_RW", l.LoadWAV_RW);
    Resolve(handle, "SDL_FreeWAV", l.FreeWAV);
    Resolve(handle, "SDL_malloc", l.Malloc);
    Resolve(handle, "SDL_realloc", l.Realloc);
    Resolve(handle, "SDL_free", l.Free);
    Resolve(handle, "Mix_Init", l.Init);
    Resolve(handle, "Mix_Quit", l.Quit);
    Resolve(handle, "Mix_OpenAudio", l.OpenAudio);
    Resolve(handle, "Mix_CloseAudio", l.CloseAudio);
    Resolve(handle, "Mix_SetSoundFonts", l.SetSoundFonts);
    Resolve(handle, "Mix_LoadMUS", l.LoadMUS);
    Resolve(handle, "Mix_LoadMUS_RW", l.LoadMUS_RW);
    Resolve(handle, "Mix_LoadMUSType_RW", l.LoadMUSType_RW);
    Resolve(handle, "Mix_FreeMusic", l.FreeMusic);
    Resolve(handle, "Mix_PlayMusic", l.PlayMusic);
    Resolve(handle, "Mix_HaltMusic", l.HaltMusic);
    Resolve(handle, "Mix_RewindMusic", l.RewindMusic);
    Resolve(handle, "Mix_PlayingMusic", l.PlayingMusic);
    Resolve(handle, "Mix_HookMusicFinished", l.HookMusicFinished);
    return &library;
}

}  // namespace

const SoundLibrary& SoundLibrary::Get() {
    // Loaded on the GUI thread: a song opened in the background has the
    // output opened there first, so its worker finds the library loaded.
    // The end hook reads nothing here.
    if (!loaded.load()) {
        loaded.store(Load());
    }
    return *loaded.load();
}

const SoundLibrary* SoundLibrary::IfLoaded() {
    return loaded.load();
}
