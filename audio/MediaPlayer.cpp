#include "audio/MediaPlayer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "audio/SongLoader.h"
#include "audio/SoundLibrary.h"
#include "system/Exceptions.h"
#include "system/HeapPolicy.h"
#include "ui/ErrorReport.h"

namespace {

// The sound libraries; loaded by the first song that opens.
const SoundLibrary& Sound() {
    return SoundLibrary::Get();
}

// The output format: CD rate, 16-bit stereo, and a buffer of 2048 frames
// (46 ms), long enough that a busy GUI thread never starves the mixer.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 2048;

// The player whose play is being watched, and whether one is: the end hook
// reads both on the audio thread, the GUI thread changes them.
std::mutex watchLock;
MediaPlayer* watchedPlayer = nullptr;
bool playWatched = false;

// How many players hold the audio output open.
int audioUsers = 0;

bool TryOpenOutput(std::string& why) {
    if (Sound().InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = Sound().GetError();
        return false;
    }
    if (Sound().OpenAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
        why = Sound().GetError();
        Sound().QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// TryOpenOutput with stderr sent to /dev/null: while they look for a
// device, the sound libraries print complaints of their own (ALSA's run to
// a dozen lines), and the saver says in one line what came of it.
bool TryOpenOutputQuietly(std::string& why) {
    std::fflush(stderr);
    const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) {
        dup2(null, STDERR_FILENO);
    }
    const bool opened = TryOpenOutput(why);
    std::fflush(stderr);
    if (saved >= 0 && null >= 0) {
        dup2(saved, STDERR_FILENO);
    }
    if (null >= 0) close(null);
    if (saved >= 0) close(saved);
    return opened;
}

// MIDI songs need a General MIDI sound font. SDL_mixer's own guess is the
// large default font, or none on a machine that has only the small one, so
// the small one is named first. A font the user names in SDL_SOUNDFONTS
// is left as it is.
void ChooseSoundFont() {
    if (std::getenv("SDL_SOUNDFONTS")) {
        return;
    }
    for (const char* path :
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
          "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        if (access(path, R_OK) == 0) {
            Sound().SetSoundFonts(path);
            return;
        }
    }
}

// Opens the audio output for one more player. Where no real output opens,
// the silent dummy output stands in, so songs still end on time.
void OpenAudioOutput() {
    if (audioUsers > 0) {
        ++audioUsers;
        return;
    }
    // The saver handles its termination signals itself.
    Sound().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::string why;
    if (!TryOpenOutputQuietly(why)) {
        Sound().SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string dummyWhy;
        if (!TryOpenOutput(dummyWhy)) {
            throw EMCIDeviceError(why.empty() ? "Unknown error code" : why);
        }
        std::fprintf(stderr, "nirra-saver: no audio output (%s); the music plays silently\n",
                     why.c_str());
    }
    Sound().Init(MIX_INIT_FLAC | MIX_INIT_MID | MIX_INIT_MP3 | MIX_INIT_OGG);
    ChooseSoundFont();
    ++audioUsers;
}

void CloseAudioOutput() {
    if (--audioUsers > 0) {
        return;
    }
    Sound().HookMusicFinished(nullptr);
    Sound().CloseAudio();
    Sound().Quit();
    Sound().QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL_mixer's text for the failed load just now on this thread.
std::string LoadErrorText() {
    const char* text = Sound().GetError();
    return text && *text ? text : "Unknown error code";
}

}  // namespace

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent) {}

MediaPlayer::~MediaPlayer() {
    // Unhooked first, so the halt below posts nothing.
    Unhook();
    Close();
    if (openedAudio_) {
        CloseAudioOutput();
    }
}

void MediaPlayer::UseAudioOutput() {
    if (!openedAudio_) {
        OpenAudioOutput();
        openedAudio_ = true;
        Sound().HookMusicFinished(&MediaPlayer::SongFinished);
    }
}

void MediaPlayer::Open() {
    Close();
    UseAudioOutput();
    song_ = LoadSong(FileName);
    if (!song_) {
        throw EMCIDeviceError(LoadErrorText());
    }
}

void MediaPlayer::OpenInBackground() {
    Close();
    // The output and the libraries are set up here, on the GUI thread: the
    // worker only reads the song.
    UseAudioOutput();
    const unsigned opening = ++lastOpening_;
    playWhenOpened_ = false;
    loader_ = std::thread([this, opening, fileName = FileName] {
        loaded_ = LoadSong(fileName);
        if (!loaded_) {
            loadError_ = LoadErrorText();  // SDL keeps its error text per thread
        }
        // Queued to the player: a player destroyed first never sees it (its
        // destructor waits for this thread and frees the song).
        QMetaObject::invokeMethod(
            this, [this, opening] { Opened(opening); }, Qt::QueuedConnection);
    });
}

void MediaPlayer::Opened(unsigned opening) {
    if (opening != lastOpening_ || !loader_.joinable()) {
        return;  // dropped by a Close or an Open since
    }
    loader_.join();
    song_ = std::exchange(loaded_, nullptr);
    const std::string error = std::move(loadError_);
    loadError_.clear();
    if (!song_) {
        Guarded([&] { throw EMCIDeviceError(error); });
    } else if (std::exchange(playWhenOpened_, false)) {
        Play();
    }
}

void MediaPlayer::DropBackgroundOpen() {
    if (!loader_.joinable()) {
        return;
    }
    loader_.join();
    playWhenOpened_ = false;
    loadError_.clear();
    if (loaded_) {
        Sound().FreeMusic(std::exchange(loaded_, nullptr));
    }
}

void MediaPlayer::Rewind() {
    // A song just opened (or still opening) is at its start; one that plays
    // starts over. The result is of no interest either way.
    if (song_ && Sound().PlayingMusic()) {
        Sound().RewindMusic();
    }
}

void MediaPlayer::Play() {
    if (loader_.joinable()) {  // still opening
        playWhenOpened_ = true;
        return;
    }
    if (!song_) {
        return;
    }
    // A play still running ends here, with its own notification.
    if (Sound().PlayingMusic()) {
        Sound().HaltMusic();
    }
    {
        std::lock_guard<std::mutex> lock(watchLock);
        watchedPlayer = this;
        playWatched = true;
    }
    if (Sound().PlayMusic(song_, 1) != 0) {
        std::lock_guard<std::mutex> lock(watchLock);
        playWatched = false;
    }
}

void MediaPlayer::Close() {
    DropBackgroundOpen();
    if (!song_) {
        return;
    }
    if (Sound().PlayingMusic()) {
        Sound().HaltMusic();  // the hook runs here and posts the end of the play
    }
    Sound().FreeMusic(song_);
    song_ = nullptr;
    ReturnFreedMemory();
}

std::string MediaPlayer::AudioDriver() {
    const SoundLibrary* sound = SoundLibrary::IfLoaded();
    const char* driver = sound && sound->WasInit(SDL_INIT_AUDIO) ? sound->GetCurrentAudioDriver()
                                                                 : nullptr;
    return driver ? driver : "";
}

void MediaPlayer::SongFinished() {
    std::lock_guard<std::mutex> lock(watchLock);
    if (!watchedPlayer || !playWatched) {
        return;
    }
    playWatched = false;
    MediaPlayer* player = watchedPlayer;
    // Queued to the player: a player destroyed before it arrives never sees it.
    QMetaObject::invokeMethod(
        player, [player] { player->Ended(); }, Qt::QueuedConnection);
}

void MediaPlayer::Ended() {
    Guarded([this] {
        if (OnNotify) {
            OnNotify();
        }
    });
}

void MediaPlayer::Unhook() {
    std::lock_guard<std::mutex> lock(watchLock);
    if (watchedPlayer == this) {
        watchedPlayer = nullptr;
        playWatched = false;
    }
}
