// The media player on SDL's silent dummy output (ctest sets
// SDL_AUDIODRIVER=dummy): the formats it opens, its open errors, and the
// one notification of each play, on the GUI thread and never into a player
// that is gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <dlfcn.h>
#include <malloc.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/MediaPlayer.h"
#include "system/Exceptions.h"
#include "system/HeapPolicy.h"
#include "system/LittleEndian.h"
#include "system/PrivateWorkDir.h"
#include "tests/common/ThrowsError.h"
#include "ui/MessageBox.h"

namespace {

constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// Whether the process has SDL_mixer loaded; taken before any test runs.
bool MixerLoaded() {
    void* handle = dlopen(kMixerLibrary, RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}
bool mixerLoadedAtStart = true;

// Writes `seconds` of a 1 kHz tone in the format libsndfile is asked for.
void WriteTone(const std::string& path, int format, double seconds) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<short> samples(static_cast<size_t>(seconds * info.samplerate));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<short>(12000 * std::sin(2 * M_PI * 1000.0 * double(i) / 44100));
    }
    sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

// A Standard MIDI File of one half-second note on the piano.
void WriteMidiNote(const std::string& path) {
    const unsigned char bytes[] = {
        'M',  'T',  'h',  'd',  0,  0, 0, 6,  0,    0,    0,
        1,    0x01, 0xe0,                                        // format 0, 480 ticks a beat
        'M',  'T',  'r',  'k',  0,  0, 0, 13, 0x00, 0xc0, 0x00,  // piano
        0x00, 0x90, 60,   100,                                   // middle C on
        0x83, 0x60, 0x80, 60,   64,  // off after 480 ticks (half a second at 120 a minute)
        0x00, 0xff, 0x2f, 0x00,      // end of track
    };
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The same note in a RIFF MIDI file: the Standard MIDI File as the "data"
// chunk of a RIFF "RMID" form, after a chunk a reader must step over.
// `cutTo`, when not zero, cuts the file to that many bytes.
void WriteRiffMidiNote(const std::string& path, size_t cutTo = 0) {
    WriteMidiNote(path + ".mid");
    std::ifstream in(path + ".mid", std::ios::binary);
    const std::string midi((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto le32 = [](size_t n) { return EncodeLittleEndian(static_cast<uint32_t>(n)); };
    const std::string info = "INFO" + le32(3) + "abc" + '\0';  // odd size, padded
    const std::string data = "data" + le32(midi.size()) + midi + (midi.size() % 2 ? "\0" : "");
    std::string riff = "RIFF" + le32(4 + info.size() + data.size()) + "RMID" + info + data;
    if (cutTo != 0) riff.resize(cutTo);
    std::ofstream(path, std::ios::binary) << riff;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Runs the GUI thread's events until `done` or until `ms` have passed.
bool RunEventsUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return done();
}

void RunEventsFor(int ms) {
    RunEventsUntil([] { return false; }, ms);
}

// Makes `folder` the current directory while it lives, so that a test names
// its songs by short relative names, as a user may; the previous one comes
// back afterwards.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// Each test in a private folder, with a player that counts its notifications.
// The player goes first, so that no song of it is still being read when the
// folder is left.
class MediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        player = std::make_unique<MediaPlayer>();
        player->OnNotify = [this] {
            EXPECT_TRUE(QThread::currentThread() == QCoreApplication::instance()->thread());
            ++notifications;
        };
    }

    void OpenAndPlay(const std::string& name) {
        player->FileName = name;
        player->Open();
        player->Rewind();
        player->Play();
    }

    PrivateWorkDir dir;
    InFolder here{dir.Path()};
    std::unique_ptr<MediaPlayer> player;
    int notifications = 0;
};

struct FormatCase {
    const char* name;
    const char* file;
    std::function<void(const std::string&)> write;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

class MediaPlayerFormats : public MediaPlayerTest,
                           public ::testing::WithParamInterface<FormatCase> {};

TEST_P(MediaPlayerFormats, PlaysToTheEndWithOneNotification) {
    const FormatCase& format = GetParam();
    format.write(format.file);
    OpenAndPlay(format.file);
    EXPECT_TRUE(RunEventsUntil([this] { return notifications > 0; }, 8000))
        << "the play never ended";
    RunEventsFor(300);
    EXPECT_EQ(notifications, 1);
}

const FormatCase kFormats[] = {
    {.name = "Wav",
     .file = "song.wav",
     .write = [](const std::string& p) { WriteTone(p, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.3); }},
    {.name = "OggVorbis",
     .file = "song.ogg",
     .write = [](const std::string& p) { WriteTone(p, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.3); }},
    {.name = "Mp3",
     .file = "song.mp3",
     .write =
         [](const std::string& p) {
             WriteTone(p, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0.3);
         }},
    {.name = "Flac",
     .file = "song.flac",
     .write = [](const std::string& p) { WriteTone(p, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0.3); }},
    {.name = "Midi", .file = "song.mid", .write = WriteMidiNote},
    // Compressed WAV and RIFF MIDI, common in song lists of old.
    {.name = "ImaAdpcmWav",
     .file = "ima.wav",
     .write = [](const std::string& p) { WriteTone(p, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 0.3); }},
    {.name = "MsAdpcmWav",
     .file = "ms.wav",
     .write = [](const std::string& p) { WriteTone(p, SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 0.3); }},
    {.name = "RiffMidi",
     .file = "song.rmi",
     .write = [](const std::string& p) { WriteRiffMidiNote(p); }},
    // The content decides, not the name.
    {.name = "OggUnderAWavName",
     .file = "ogg.wav",
     .write = [](const std::string& p) { WriteTone(p, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.3); }},
    {.name = "MidiWithoutExtension", .file = "tune", .write = WriteMidiNote},
};

INSTANTIATE_TEST_SUITE_P(, MediaPlayerFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaPlayerTest, AFileThatCannotBeOpenedIsAnMciDeviceErrorAndClosesTheSongBefore) {
    WriteTone("good.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.3);
    WriteText("text.wav", "These are not the samples you are looking for.\n");
    WriteText("empty.ogg", "");
    WriteTone("bad.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 0.3);
    std::fstream("bad.wav", std::ios::in | std::ios::out | std::ios::binary)
        .seekp(32)
        .write("\0\0", 2);
    WriteRiffMidiNote("cut.rmi", 50);  // within the MIDI data
    // SDL_mixer's own words, from the content's decoder or, where the
    // content names none, the extension's; a damaged ADPCM WAV or RIFF MIDI
    // file, which the player decodes or unwraps itself, keeps them too.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {.name = "missing.wav", .message = "Couldn't open 'missing.wav'"},
        {.name = "text.wav", .message = "Unknown WAVE format"},
        {.name = "empty.ogg", .message = "Not an Ogg Vorbis audio stream"},
        {.name = "bad.wav", .message = "Unknown WAVE data format"},  // IMA ADPCM blocks of no bytes
        {.name = "cut.rmi", .message = "ModPlug_Load failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player->FileName = "good.wav";
        player->Open();
        player->FileName = c.name;
        EXPECT_THAT([&] { player->Open(); }, ThrowsError("EMCIDeviceError", c.message));
        EXPECT_FALSE(player->IsOpen());
    }
}

TEST_F(MediaPlayerTest, AStoppedPlayIsNotifiedOnceAndAPlayThatCannotStartNotAtAll) {
    player->Play();  // nothing open
    RunEventsFor(200);
    EXPECT_EQ(notifications, 0);

    WriteTone("long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5);
    OpenAndPlay("long.wav");
    RunEventsFor(100);
    EXPECT_EQ(notifications, 0) << "the song is still playing";
    // Opening again closes the song, which ends its play.
    player->Open();
    EXPECT_TRUE(RunEventsUntil([this] { return notifications == 1; }, 1000));
    player->Play();
    player->Play();  // the first of these two plays ends as the second starts
    player->Close();
    player->Close();
    RunEventsFor(200);
    EXPECT_EQ(notifications, 3);
}

TEST_F(MediaPlayerTest, APlayerDestroyedBeforeItsNotificationArrivesHearsNothing) {
    auto heard = std::make_shared<int>(0);
    player->OnNotify = [heard] { ++*heard; };
    WriteTone("short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.05);
    OpenAndPlay("short.wav");
    // The song ends while the GUI thread sleeps, so its notification waits
    // in the queue when the player goes.
    QThread::msleep(400);
    player.reset();
    RunEventsFor(200);
    EXPECT_EQ(*heard, 0);

    // And a player destroyed while its song plays stops it quietly.
    player = std::make_unique<MediaPlayer>();
    player->OnNotify = [heard] { ++*heard; };
    WriteTone("long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5);
    OpenAndPlay("long.wav");
    player.reset();
    RunEventsFor(200);
    EXPECT_EQ(*heard, 0);
}

TEST_F(MediaPlayerTest, AFailingHandlerGoesToTheDefaultErrorReport) {
    std::vector<std::string> reports;
    const MessageBoxFunction previous = SetMessageBoxHook(
        [&](const std::string&, const std::string& text, MessageIcon) { reports.push_back(text); });
    player->OnNotify = [] { throw EMCIDeviceError("The next song is broken"); };
    WriteTone("short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.05);
    OpenAndPlay("short.wav");
    EXPECT_TRUE(RunEventsUntil([&] { return !reports.empty(); }, 3000));
    EXPECT_EQ(reports, std::vector<std::string>{"The next song is broken."});
    SetMessageBoxHook(previous);
}

TEST_F(MediaPlayerTest, TheAudioOutputOpensOnlyWithTheFirstSong) {
    EXPECT_FALSE(mixerLoadedAtStart) << "a program without songs loads no sound library";
    EXPECT_EQ(MediaPlayer::AudioDriver(), "");
    WriteTone("short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.05);
    player->FileName = "short.wav";
    player->Open();
    EXPECT_EQ(MediaPlayer::AudioDriver(), "dummy");
    EXPECT_TRUE(MixerLoaded());
    player.reset();
    EXPECT_EQ(MediaPlayer::AudioDriver(), "") << "the output closes with its player";
}

// The songs that follow one another open on a worker thread; what the
// player was asked meanwhile applies when the song is open, and what drops
// the open (a close, another open, the player's end) leaves nothing to play.
TEST_F(MediaPlayerTest, ASongOpenedInTheBackgroundPlaysOnceOpen) {
    WriteMidiNote("note.mid");
    WriteTone("short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.2);
    for (const char* name : {"note.mid", "short.wav"}) {
        SCOPED_TRACE(name);
        notifications = 0;
        player->FileName = name;
        player->OpenInBackground();
        player->Rewind();
        player->Play();
        EXPECT_FALSE(player->IsOpen()) << "the GUI thread waited for the open";
        EXPECT_TRUE(RunEventsUntil([this] { return notifications > 0; }, 8000)) << "never played";
        RunEventsFor(200);
        EXPECT_EQ(notifications, 1);
        EXPECT_TRUE(player->IsOpen());
    }
}

TEST_F(MediaPlayerTest, ABackgroundOpenThatFailsGoesToTheDefaultErrorReportAndPlaysNothing) {
    std::vector<std::string> reports;
    const MessageBoxFunction previous = SetMessageBoxHook(
        [&](const std::string&, const std::string& text, MessageIcon) { reports.push_back(text); });
    WriteText("text.wav", "These are not the samples you are looking for.\n");
    player->FileName = "text.wav";
    player->OpenInBackground();
    player->Play();
    EXPECT_TRUE(RunEventsUntil([&] { return !reports.empty(); }, 3000));
    RunEventsFor(200);
    EXPECT_EQ(reports, std::vector<std::string>{"Unknown WAVE format."});
    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(player->IsOpen());
    SetMessageBoxHook(previous);
}

TEST_F(MediaPlayerTest, ADroppedBackgroundOpenPlaysNothing) {
    WriteMidiNote("note.mid");
    WriteTone("long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5);
    WriteTone("short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.1);
    player->FileName = "note.mid";
    player->OpenInBackground();
    player->Play();
    player->Close();
    RunEventsFor(300);
    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(player->IsOpen());

    // A later open wins: the long song never starts, the short one plays.
    player->FileName = "long.wav";
    player->OpenInBackground();
    player->Play();
    player->FileName = "short.wav";
    player->OpenInBackground();
    player->Play();
    EXPECT_TRUE(RunEventsUntil([this] { return notifications > 0; }, 3000));
    RunEventsFor(200);
    EXPECT_EQ(notifications, 1);

    // A player that goes while its song opens waits for the worker and
    // hears nothing.
    auto heard = std::make_shared<int>(0);
    player->OnNotify = [heard] { ++*heard; };
    player->FileName = "note.mid";
    player->OpenInBackground();
    player->Play();
    player.reset();
    RunEventsFor(300);
    EXPECT_EQ(*heard, 0);
}

// A MIDI song loads its sound font anew each time (some 14 MB); the blocks it
// frees on closing must go back to the system, not stay in a heap that grows
// with the songs. The allocator's own count of the heap it took from the
// system tells (the mappings of large blocks are counted apart and given
// back). Small blocks that live on may still take a little room; a sound
// font's worth may not.
TEST_F(MediaPlayerTest, SongsOpenedAgainAndAgainLeaveTheHeapAsItWas) {
    KeepLargeBlocksOffTheHeap();
    WriteMidiNote("note.mid");
    const auto playOnce = [this] {
        OpenAndPlay("note.mid");
        RunEventsFor(20);
        player->Close();
    };
    playOnce();
    const size_t heapAfterFirst = mallinfo2().arena;
    for (int song = 0; song < 20; ++song) {
        playOnce();
    }
    const size_t heapAfterAll = mallinfo2().arena;
    EXPECT_LE(heapAfterAll, heapAfterFirst + 4 * 1024 * 1024)
        << "the heap grew from " << heapAfterFirst << " to " << heapAfterAll << " bytes";
}

TEST_F(MediaPlayerTest, WithoutAnyAudioOutputTheSongsPlaySilentlyAndStderrSaysSo) {
    setenv("SDL_AUDIODRIVER", "no-such-sound-system", 1);
    WriteTone("short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.2);
    ::testing::internal::CaptureStderr();
    OpenAndPlay("short.wav");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(MediaPlayer::AudioDriver(), "dummy");
    EXPECT_NE(said.find("the music plays silently"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(RunEventsUntil([this] { return notifications == 1; }, 3000)) << "songs still end";
}

}  // namespace

int main(int argc, char** argv) {
    mixerLoadedAtStart = MixerLoaded();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
