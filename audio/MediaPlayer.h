#pragma once
// The media player: one song at a time from a sound file, played in the
// background through SDL_mixer, with a notification when each play ends.
//
// The audio output is opened at the first Open, not before, so a saver run
// without music never touches audio. Where no output can be opened (no
// sound device, no sound server), SDL's silent "dummy" output stands in:
// songs still take their time and end, and one line on stderr says so.
//
// SDL_mixer reports the end of a song on its audio thread. The player only
// posts from there; the notification itself runs on the GUI thread, through
// the error guard, exactly once for every play that started. A player that
// is destroyed first receives nothing: its posted notifications die with it.
//
// SDL_mixer has one music stream for the whole process, so one player at a
// time plays (the saver has one, the saver window's Music).
#include <QObject>

#include <functional>
#include <string>
#include <thread>

struct _Mix_Music;

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    explicit MediaPlayer(QObject* parent = nullptr);
    // Closes the song without a notification, and the audio output when this
    // player opened it.
    ~MediaPlayer() override;

    // The file the next Open reads; a relative name is looked up in the
    // current directory. The decoder is chosen from the file's content.
    std::string FileName;
    // The end of a play: the song played to its end, or was stopped by a
    // close. Runs on the GUI thread; whatever it throws goes to the default
    // error report.
    std::function<void()> OnNotify;

    // Closes the song open before, then opens FileName. Raises
    // EMCIDeviceError with SDL_mixer's text ("Unknown error code" when it
    // has none) when the file cannot be opened or decoded.
    void Open();
    // Open on a worker thread, for the GUI thread's sake: a MIDI song
    // builds its synthesizer and reads its sound font as it opens (a tenth
    // of a second and more), frames are due every sixtieth. Returns at once.
    // Rewind and Play asked before the song is open apply when it is; an
    // open that fails raises EMCIDeviceError through the error guard on the
    // GUI thread then, and the play asked for posts no notification. A
    // Close, an Open or the player's end before then drops the song.
    void OpenInBackground();
    // Puts the open song back at its start.
    void Rewind();
    // Starts the open song and returns at once; one notification follows
    // when the play ends. A play that cannot start (nothing open, or the
    // decoder refuses) posts no notification, so it cannot drive a loop of
    // plays.
    void Play();
    // Stops and frees the open song; a pending play is notified as ended.
    void Close();

    // Whether a song is open; one still opening in the background is not.
    bool IsOpen() const { return song_ != nullptr; }
    // The audio driver in use ("pulseaudio", "alsa", "disk", "dummy", ...),
    // empty before the first Open.
    static std::string AudioDriver();

private:
    // SDL_mixer's end-of-song hook, on the audio thread (or inside a halt):
    // posts the end of the play being watched to its player.
    static void SongFinished();
    // Runs on the GUI thread for each posted end.
    void Ended();
    // Stops watching for the end of this player's plays.
    void Unhook();
    // Opens the audio output for this player, the first time.
    void UseAudioOutput();
    // Runs on the GUI thread when the background open `opening` is done.
    void Opened(unsigned opening);
    // Waits for a background open under way and frees what it opened.
    void DropBackgroundOpen();

    _Mix_Music* song_ = nullptr;
    bool openedAudio_ = false;  // this player holds the audio output open

    // The background open: the worker reads the song into `loaded_` (or its
    // error into `loadError_`) and posts Opened with its number. An open is
    // under way while its worker has not been joined; a posted number that
    // is not the last one's, or comes with no worker left, was dropped.
    std::thread loader_;
    _Mix_Music* loaded_ = nullptr;
    std::string loadError_;
    unsigned lastOpening_ = 0;  // the number the last open took
    bool playWhenOpened_ = false;
};
