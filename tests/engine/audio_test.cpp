/*
 * Exercises the audio sources and group parameters on short sound files synthesised byte by byte
 * into a temporary data folder. The fixture starts the audio in silent mode and puts the engine's
 * time on a manual clock, so a clip ends because a test stepped past its length, not because real
 * time went by. Log lines are captured, which lets tests check both what was reported and that
 * nothing was. The two device tests start the audio a second time with a chosen SDL driver, and
 * the fixture shuts it down after each test.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/log.h"
#include "support/log_capture.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/scene_file.h"
#include "engine/time.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Low byte first whatever the host's byte order, since both WAV and Ogg store their numbers
// little-endian.
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v & 0xffff));
    put16(s, static_cast<uint16_t>(v >> 16));
}

// A mono 16-bit PCM tone of the given length.
std::string wav(double seconds, uint32_t rate = 8000) {
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    std::string s = "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
    // data header make 36, plus two bytes per sample. For 0.25 s at 8000 Hz that is 2000 samples,
    // so 4036.
    put32(s, 36 + frames * 2);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // PCM
    put16(s, 1);
    put32(s, rate);
    // Bytes per second: one channel of two-byte samples.
    put32(s, rate * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, frames * 2);
    // The sine goes through int16_t first because converting a negative double straight to an
    // unsigned type is undefined.
    for (uint32_t i = 0; i < frames; ++i) put16(s, static_cast<uint16_t>(static_cast<int16_t>(3000 * std::sin(i * 0.3))));
    return s;
}

// Two Ogg pages: the Vorbis identification header and a last page whose granule position
// counts the samples. Enough for the length; nothing here is decodable audio.
std::string oggVorbis(uint32_t rate, uint64_t samples) {
    // Builds one page holding at most one packet. The packet's size goes into a single length
    // byte, so it must stay below 255; the header packet here has 30 bytes.
    auto page = [](uint8_t type, uint64_t granule, const std::string& packet) {
        std::string p = "OggS";
        p += '\0';
        p += static_cast<char>(type);
        put32(p, static_cast<uint32_t>(granule));
        put32(p, static_cast<uint32_t>(granule >> 32));
        put32(p, 1);  // serial
        put32(p, 0);  // sequence
        put32(p, 0);  // checksum (not checked)
        p += static_cast<char>(packet.empty() ? 0 : 1);
        if (!packet.empty()) p += static_cast<char>(packet.size());
        return p + packet;
    };
    std::string id = "\x01vorbis";
    put32(id, 0);
    id += '\x01';
    put32(id, rate);
    put32(id, 0);
    put32(id, 0);
    put32(id, 0);
    id += '\xb8';
    id += '\x01';
    // Type 2 marks the first page of the stream and 4 the last. The length follows from the last
    // granule position over the rate: 11025 / 22050 = 0.5 s.
    return page(2, 0, id) + page(4, samples, std::string(10, 'x'));
}

class AudioTest : public ::testing::Test {
protected:
    fs::path dir;
    std::string oldDataDir;
    LogLines logs;  // quiet, and every line kept
    // A reference into logs, so logs has to be declared before it.
    std::vector<std::string>& log = logs.lines;
    ManualClock clock;

    void SetUp() override {
        // mkdtemp replaces the trailing X characters in place, so it needs this writable string,
        // which afterwards holds the real folder name.
        std::string tmpl = (fs::temp_directory_path() / "km_audio_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "Sound");
        write("Sound/beep.wav", wav(0.25));
        write("Sound/long.ogg", oggVorbis(22050, 11025));  // 0.5 s
        write("Sound/broken.wav", "RIFF this is not a sound");
        oldDataDir = Resources::dataDir();
        Resources::setDataDir(dir.string());
        Time::reset(&clock);
        Audio::init(true);
    }
    void TearDown() override {
        Audio::shutdown();
        // The clock is a member of the fixture, so the engine must let go of it before the fixture
        // is destroyed.
        Time::reset(nullptr);
        Resources::setDataDir(oldDataDir);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void write(const std::string& rel, const std::string& bytes) {
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
    // Moves the clock and then begins a frame, without ticking any source; tests that need a Tick
    // call it themselves.
    void step(double seconds) {
        clock.advance(seconds);
        Time::beginFrame();
    }
    // Counts matching lines, not occurrences: a line holding the text twice adds one.
    int loggedWith(const std::string& part) const {
        int n = 0;
        for (auto& l : log) n += l.find(part) != std::string::npos;
        return n;
    }
};

}  // namespace

TEST_F(AudioTest, SilentSourcePlaysUntilStoppedOrItsClipEnds) {
    ASSERT_TRUE(Audio::silent());
    AudioSource once;
    once.clip = "Sound/beep";
    AudioSource looped;
    looped.clip = "Sound/beep";
    looped.loop = true;
    EXPECT_FALSE(once.isPlaying());

    once.Play();
    looped.Play();
    EXPECT_TRUE(once.isPlaying());
    step(0.2);
    EXPECT_TRUE(once.isPlaying());
    EXPECT_NEAR(once.time(), 0.2, 1e-4);
    step(0.1);
    EXPECT_FALSE(once.isPlaying()) << "a 0.25 s clip is over after 0.3 s";
    EXPECT_EQ(once.time(), 0);
    // This step has to count in full. Cut to 0.25 s, it would leave the loop at 0.05 instead of
    // 0.1.
    step(0.3);
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_NEAR(looped.time(), 0.1, 1e-4);  // 0.6 s into a 0.25 s loop

    looped.Stop();
    EXPECT_FALSE(looped.isPlaying());
    EXPECT_EQ(looped.time(), 0);
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(AudioTest, OggLengthIsReadWithoutADevice) {
    AudioSource s;
    s.clip = "Sound/long";
    s.Play();
    // Stops at 0.45 s and then 0.55 s, on either side of the 0.5 s written into the last page.
    step(0.45);
    EXPECT_TRUE(s.isPlaying());
    step(0.1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, RewindRestartsAPlayingOrFinishedClip) {
    AudioSource s;
    s.clip = "Sound/beep";
    s.Play();
    step(0.2);
    s.setTime(0);  // the click, pressed again
    s.Play();
    EXPECT_EQ(s.time(), 0);
    step(0.2);
    EXPECT_TRUE(s.isPlaying()) << "would have ended at 0.25 s without the rewind";
    step(0.1);
    EXPECT_FALSE(s.isPlaying());

    s.setTime(0);
    s.Play();
    EXPECT_TRUE(s.isPlaying());

    // A position set while stopped is where the next Play starts.
    s.Stop();
    // Starting at 0.2 leaves 0.05 s of the clip: it still plays after 0.04 s and is over after
    // 0.06 s.
    s.setTime(0.2f);
    EXPECT_FLOAT_EQ(s.time(), 0.2f);
    s.Play();
    step(0.04);
    EXPECT_TRUE(s.isPlaying());
    step(0.02);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, EffectiveVolumeFollowsGroupParameterAndMute) {
    struct Case {
        const char* group;
        float decibels;  // NAN: parameter never set
        float volume;
        bool mute;
        float expected;
    };
    // Expected is the volume, limited to 0..1, times 10^(dB/20): -20 dB gives 0.1, and with volume
    // 0.5 that is 0.05. From -80 dB down the result counts as silence.
    const Case cases[] = {
        {"", 0, 0.8f, false, 0.8f},
        {"배경음", 0, 1, false, 1},
        {"배경음", -80, 1, false, 0},
        {"배경음", -200, 1, false, 0},
        {"환경음", -6.0206f, 1, false, 0.5f},
        {"환경음", -20, 0.5f, false, 0.05f},
        {"환경음", 0, 1, true, 0},
        {"never set", NAN, 0.7f, false, 0.7f},
        {"", 0, 3, false, 1},
        {"", 0, -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.decibels));
        // Parameters outlast the row that set them, so a row with NAN must name a group no other
        // row touches.
        if (!std::isnan(c.decibels)) Audio::setParameter(c.group, c.decibels);
        AudioSource s;
        s.group = c.group;
        s.volume = c.volume;
        s.mute = c.mute;
        EXPECT_NEAR(s.effectiveVolume(), c.expected, 1e-4);
    }
    Audio::setParameter("환경음", -12);
    EXPECT_FLOAT_EQ(Audio::parameter("환경음"), -12);
    EXPECT_FLOAT_EQ(Audio::parameter("never set", -3), -3);

    // A level that is not a number leaves the parameter as it was.
    Audio::setParameter("배경음", -10);
    Audio::setParameter("배경음", NAN);
    EXPECT_FLOAT_EQ(Audio::parameter("배경음"), -10);
}

TEST_F(AudioTest, MutedSourceKeepsPlaying) {
    AudioSource s;
    s.clip = "Sound/beep";
    s.loop = true;
    s.Play();
    s.mute = true;
    s.Tick();
    // Four times the clip's length, so the loop has to go on while muted.
    step(1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.effectiveVolume(), 0);
}

TEST_F(AudioTest, MissingOrBrokenClipIsLoggedOnceAndStaysSilent) {
    AudioSource a, b;
    a.clip = b.clip = "Sound/없는소리";
    a.Play();
    b.Play();
    a.Play();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());
    EXPECT_EQ(a.time(), 0);
    // Three Play calls from two sources give one line, so the report is tied to the clip and not
    // to the source.
    EXPECT_EQ(loggedWith("Sound/없는소리"), 1);

    AudioSource c;
    c.clip = "Sound/broken";
    c.Play();
    c.Play();
    EXPECT_FALSE(c.isPlaying());
    EXPECT_EQ(loggedWith((dir / "Sound/broken.wav").string()), 1);

    AudioSource none;  // no clip at all
    none.Play();
    none.setTime(0);
    EXPECT_FALSE(none.isPlaying());
}

TEST_F(AudioTest, HidingStopsAndShowingPlaysAgain) {
    Scene scene("audio");
    auto holder = std::make_unique<Object>("환경음");
    auto* s = holder->add<AudioSource>();
    s->clip = "Sound/beep";
    s->loop = true;
    s->playOnShow = true;
    Object* o = scene.addRoot(std::move(holder));
    // Joining the scene is enough to start it: no Play and no frame came before.
    EXPECT_TRUE(s->isPlaying());
    o->setActive(false);
    EXPECT_FALSE(s->isPlaying());
    o->setActive(true);
    EXPECT_TRUE(s->isPlaying());

    // A copy has the fields, not the playing state.
    const AudioSource copy(*s);
    EXPECT_FALSE(copy.isPlaying());
    EXPECT_EQ(copy.clip, "Sound/beep");
    EXPECT_TRUE(copy.loop);
    EXPECT_TRUE(copy.playOnShow);
}

TEST_F(AudioTest, SceneFileFields) {
    SceneData data;
    LoadReport report;
    const char* text = R"(<scene name="A">
  <object name="배경음"><AudioSource clip="Sound/mainbgm" group="배경음" loop="true" playOnShow="true" mute="true" volume="0.5"/></object>
  <object name="bad"><AudioSource clip="Sound/beep" volume="2"/></object>
</scene>)";
    // The result is not checked because the second object is bad on purpose. Its error is
    // reported, yet the object is still loaded and its volume keeps the default of 1.
    readSceneText(text, "a.xml", data, report);
    ASSERT_EQ(data.roots.size(), 2u);
    auto* s = data.roots[0]->get<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip, "Sound/mainbgm");
    EXPECT_EQ(s->group, "배경음");
    EXPECT_TRUE(s->loop);
    EXPECT_TRUE(s->playOnShow);
    EXPECT_TRUE(s->mute);
    EXPECT_FLOAT_EQ(s->volume, 0.5f);
    ASSERT_EQ(report.errors().size(), 1u);
    EXPECT_NE(report.errors()[0].find("volume"), std::string::npos) << report.errors()[0];
    EXPECT_FLOAT_EQ(data.roots[1]->get<AudioSource>()->volume, 1);
}

// SDL's dummy driver gives a real mixer without a sound card (and without beeping at whoever
// runs the tests).
TEST_F(AudioTest, DeviceChannelsCarryTheEffectiveVolume) {
    // Override priority makes the hint win over an SDL_AUDIODRIVER environment variable. It is
    // reset right after init so that later tests don't inherit the driver.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool opened = Audio::init(false);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!opened || Audio::silent()) GTEST_SKIP() << "the dummy audio driver did not open";
    auto playingChannels = [] {
        std::vector<int> out;
        for (int c = 0; c < 32; ++c)
            if (Mix_Playing(c)) out.push_back(c);
        return out;
    };
    Audio::setParameter("환경음", -6.0206f);
    AudioSource s;
    s.clip = "Sound/beep";
    s.group = "환경음";
    s.loop = true;
    s.Play();
    auto ch = playingChannels();
    ASSERT_EQ(ch.size(), 1u);
    // A volume of -1 only queries the channel. Half of MIX_MAX_VOLUME, 128, is 64.
    EXPECT_EQ(Mix_Volume(ch[0], -1), 64);

    Audio::setParameter("환경음", -80);
    // A parameter change reaches the playing channel at once, whereas mute is a plain field that
    // is carried over by the Tick below.
    EXPECT_EQ(Mix_Volume(ch[0], -1), 0);
    Audio::setParameter("환경음", 0);
    s.mute = true;
    s.Tick();
    EXPECT_EQ(Mix_Volume(ch[0], -1), 0);
    s.mute = false;
    s.Tick();
    EXPECT_EQ(Mix_Volume(ch[0], -1), MIX_MAX_VOLUME);

    s.setTime(0);
    s.Play();
    EXPECT_EQ(playingChannels().size(), 1u) << "a restart reuses no second channel";
    s.Stop();
    EXPECT_TRUE(playingChannels().empty());

    // The length comes from the decoded clip, resampled to the device rate.
    AudioSource once;
    once.clip = "Sound/beep";
    once.Play();
    step(0.24);
    EXPECT_TRUE(once.isPlaying());
    step(0.02);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(AudioTest, DeviceThatWillNotOpenFallsBackToSilent) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    const bool opened = Audio::init(false);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(Audio::silent());
    EXPECT_EQ(loggedWith("no sound"), 1);
    AudioSource s;
    s.clip = "Sound/beep";
    s.Play();
    // Without a device the source still counts as playing, so game code waiting for a sound to end
    // behaves the same.
    EXPECT_TRUE(s.isPlaying());
}
