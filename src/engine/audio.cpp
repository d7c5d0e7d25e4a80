/*
 * Plays clips through SDL_mixer while tracking each source's position on a clock, so time and
 * isPlaying also work with no device open. Loaded clips, mixer parameters and the owner of each
 * mixer channel live in the shared state g. Play looks up the clip, and Impl::start sets the clock
 * and, if the clip has a decoded chunk, takes a channel. Tick then keeps the channel's volume in
 * step with the source's fields. Closing the device stops every source before the chunks are
 * freed, because channels and partial chunks use their samples.
 */
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_set>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene_file.h"
#include "engine/time.h"

namespace eng {
namespace {

constexpr int kChannels = 32;
constexpr float kOffDecibels = -80;

struct Clip {
    bool ok = false;
    double seconds = 0;
    Mix_Chunk* chunk = nullptr;  // only with an open device
};

// owners is indexed by channel and may still name a source whose sound has ended; the entry
// changes when the channel is released or reused. sources holds every live Impl, so that closing
// the device can reach them all.
struct AudioState {
    bool device = false;
    int freq = 0;
    int frameBytes = 0;  // bytes per sample frame of the device format
    std::map<std::string, float> parameters;
    std::map<std::string, std::shared_ptr<Clip>> clips;
    std::vector<AudioSource::Impl*> owners = std::vector<AudioSource::Impl*>(kChannels, nullptr);
    std::unordered_set<AudioSource::Impl*> sources;
    bool warnedNoChannel = false;
};
AudioState g;

double now() { return Time::realtimeSinceStartup(); }

uint32_t le32(const std::string& b, size_t at) {
    // Going through unsigned char stops bytes from 0x80 up being sign-extended. The caller must
    // make sure four bytes exist from at.
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Length of an Ogg Vorbis stream without decoding it: the sample rate from the identification
// header, the sample count from the granule position of the last page.
bool oggVorbisSeconds(const std::string& b, double& seconds) {
    constexpr size_t kPageHeader = 27;
    if (b.size() < kPageHeader || b.compare(0, 4, "OggS") != 0) return false;
    // Byte 26 of an Ogg page header counts the segment table entries that follow it, so with one
    // entry the first packet starts at 28.
    const size_t packet = kPageHeader + static_cast<unsigned char>(b[26]);
    if (b.size() < packet + 16 || b[packet] != 1 || b.compare(packet + 1, 6, "vorbis") != 0) return false;
    const uint32_t rate = le32(b, packet + 12);
    if (rate == 0) return false;
    // Searches backwards from the last place where a whole page header fits: with 100 bytes the
    // first at is 73, and 73 + 27 is 100. All header reads below therefore stay inside the data.
    for (size_t at = b.size() - kPageHeader + 1; at-- > 0;) {
        // The zero version byte is asked for as well, since the four letters can turn up by chance
        // in the compressed data.
        if (b.compare(at, 4, "OggS") != 0 || b[at + 4] != 0) continue;
        const uint64_t granule = le32(b, at + 6) | static_cast<uint64_t>(le32(b, at + 10)) << 32;
        if (granule == ~uint64_t{0}) continue;  // a page where no packet ends
        // In Vorbis the granule position counts samples per channel, so 441000 at a rate of 44100
        // gives 10 s.
        seconds = static_cast<double>(granule) / rate;
        return true;
    }
    return false;
}

// Without a device nothing is decoded for playing; only the length is needed.
bool measureSilently(const std::string& bytes, double& seconds, std::string& why) {
    if (bytes.compare(0, 4, "OggS") == 0) {
        if (oggVorbisSeconds(bytes, seconds)) return true;
        why = "not an Ogg Vorbis stream with a readable length";
        return false;
    }
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands rw over to SDL, which closes it on failure too.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
        why = SDL_GetError();
        return false;
    }
    SDL_FreeWAV(buf);
    // Bytes per sample frame: 16-bit stereo gives 2 * 16 / 8 = 4, so 176400 bytes at 44100 Hz last
    // 1 s.
    const int frame = spec.channels * static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8);
    if (spec.freq <= 0 || frame <= 0) {
        why = "no sample rate or format";
        return false;
    }
    seconds = static_cast<double>(len) / frame / spec.freq;
    return true;
}

// Returns a Clip in every case; a missing or unreadable sound is logged and comes back with ok
// false. A .wav is preferred to an .ogg of the same name.
std::shared_ptr<Clip> loadClip(const std::string& path) {
    auto clip = std::make_shared<Clip>();
    std::string bytes, file;
    for (const char* ext : {".wav", ".ogg"}) {
        if (Resources::readBytes(path + ext, bytes)) {
            file = Resources::fileName(path + ext);
            break;
        }
    }
    if (file.empty()) {
        logWarn("sound clip \"%s\" not found (no %s.wav or .ogg); its sources stay silent", path.c_str(),
                Resources::fileName(path).c_str());
        return clip;
    }
    std::string why;
    if (g.device) {
        clip->chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (clip->chunk) {
            // The mixer converts the samples to the device format on loading, so the length uses
            // the device's frame size and rate, not the file's.
            clip->seconds = static_cast<double>(clip->chunk->alen) / g.frameBytes / g.freq;
            clip->ok = true;
        } else {
            why = Mix_GetError();
        }
    } else {
        clip->ok = measureSilently(bytes, clip->seconds, why);
    }
    if (!clip->ok) logWarn("%s: not a playable sound (%s); its sources stay silent", file.c_str(), why.c_str());
    return clip;
}

// Failed clips are stored as well, so a missing sound is searched for and logged once until the
// device is closed or initialised again.
std::shared_ptr<Clip> findClip(const std::string& path) {
    auto it = g.clips.find(path);
    if (it != g.clips.end()) return it->second;
    return g.clips.emplace(path, loadClip(path)).first->second;
}

float gainOf(float decibels) {
    // The negated test sends NaN to silence too. Above the limit, 0 dB gives 1 and -20 dB gives
    // 0.1.
    if (!(decibels > kOffDecibels)) return 0;
    return static_cast<float>(std::pow(10.0, decibels / 20.0));
}

// A gain above 0 dB can raise a quiet source, but the product is cut off at full volume here.
int mixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

}  // namespace

// --- playback state ----------------------------------------------------------------------

struct AudioSource::Impl {
    AudioSource& self;
    bool playing = false;
    bool looping = false;    // as started
    double startedAt = 0;    // frame clock reading at position 0
    double pendingPos = 0;   // where the next Play starts
    std::shared_ptr<Clip> clip;
    int channel = -1;
    Mix_Chunk* part = nullptr;  // the clip from a later position, for a start past 0
    int appliedVolume = -1;

    // g keeps this raw pointer, so an Impl must stay at its address until its destructor removes
    // it.
    explicit Impl(AudioSource& s) : self(s) { g.sources.insert(this); }
    ~Impl() {
        releaseChannel();
        g.sources.erase(this);
    }

    // The end is judged by the clock, not by the mixer, and playing stays true afterwards. clip
    // must be set, which active checks first.
    bool finished() const { return !looping && now() - startedAt >= clip->seconds; }
    bool active() const { return playing && clip && clip->ok && !finished(); }

    void freePart() {
        // A part borrows the samples of the clip's chunk; freeing it leaves those samples alone.
        if (part) Mix_FreeChunk(part);
        part = nullptr;
    }

    void releaseChannel() {
        // The channel is halted only while this source still owns it; otherwise it would cut off
        // another source's sound. Halting comes before freePart, as the mixer may be reading the
        // part.
        if (channel >= 0 && g.owners[static_cast<size_t>(channel)] == this) {
            Mix_HaltChannel(channel);
            g.owners[static_cast<size_t>(channel)] = nullptr;
        }
        channel = -1;
        freePart();
    }

    void applyVolume() {
        if (channel < 0) return;
        const int v = mixerVolume(self.effectiveVolume());
        // Tick calls this each time, so the mixer is only addressed when the rounded volume
        // differs.
        if (v == appliedVolume) return;
        appliedVolume = v;
        Mix_Volume(channel, v);
    }

    // Starts the clip at `pos` seconds, on the clock and (with a device) on a channel.
    void start(double pos) {
        releaseChannel();
        looping = self.loop;
        // At 7.5 s in a 2 s clip a looping source starts at 1.5 s, while a non-looping one is set
        // to the end and counts as finished at once.
        if (clip->seconds > 0) pos = looping ? std::fmod(pos, clip->seconds) : std::min(pos, clip->seconds);
        else pos = 0;
        playing = true;
        // Backdated so that now() - startedAt equals pos: starting at 3 s when the clock reads 10
        // stores 7.
        startedAt = now() - pos;
        if (!clip->chunk) return;

        Mix_Chunk* chunk = clip->chunk;
        // A chunk cannot seek, so a later start plays a view into the same samples. A looping
        // source would loop that view, so it starts at 0 and the clock says so.
        if (pos > 0 && looping) {
            startedAt = now();
        } else if (pos > 0) {
            // Whole frames are counted before multiplying, so the view never starts in the middle
            // of a sample: 0.5 s at 44100 Hz with 4-byte frames is 22050 * 4 = 88200 bytes.
            const Uint32 offset = static_cast<Uint32>(pos * g.freq) * static_cast<Uint32>(g.frameBytes);
            if (offset >= chunk->alen) return;
            part = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
            if (!part) return;
            chunk = part;
        }
        const int ch = Mix_PlayChannel(-1, chunk, looping ? -1 : 0);
        // Without a free channel the source is unheard but its clock runs on, so isPlaying and
        // time answer as usual.
        if (ch < 0) {
            if (!g.warnedNoChannel) logWarn("no free sound channel; some sounds are not heard");
            g.warnedNoChannel = true;
            freePart();
            return;
        }
        // The channel was free, so a source that had it before has finished: let it go.
        if (Impl* before = g.owners[static_cast<size_t>(ch)]; before && before != this) {
            before->channel = -1;
            before->freePart();
        }
        g.owners[static_cast<size_t>(ch)] = this;
        channel = ch;
        // The channel may still have the volume of its previous user; -1 matches no real volume
        // and forces a write.
        appliedVolume = -1;
        applyVolume();
    }

    void stop() {
        releaseChannel();
        playing = false;
        pendingPos = 0;
    }
};

// --- mixer -------------------------------------------------------------------------------

namespace {
// Stopping the sources first frees the parts that view the clips' samples. Clip does not free its
// chunk itself, so that is done here, once per cached path.
void forgetAllPlayback() {
    for (AudioSource::Impl* s : g.sources) {
        s->stop();
        s->clip.reset();
    }
    for (auto& [path, clip] : g.clips)
        if (clip->chunk) Mix_FreeChunk(clip->chunk);
    g.clips.clear();
    std::fill(g.owners.begin(), g.owners.end(), nullptr);
}

void closeDevice() {
    // Remembered because g.device is cleared before the mixer is shut down. The chunks have to be
    // freed while the mixer is still open. Mixer parameters are kept, so a new init starts with
    // the same levels.
    const bool device = g.device;
    if (device) Mix_HaltChannel(-1);
    forgetAllPlayback();
    g.device = false;
    g.freq = g.frameBytes = 0;
    g.warnedNoChannel = false;
    if (device) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// The static object below registers AudioSource with the scene-file registry during static
// initialisation, with no call needed.
struct Registration {
    Registration() { ComponentRegistry::add<AudioSource>(); }
} g_registration;
}  // namespace

bool Audio::init(bool silent) {
    // Makes a repeated init start from a closed device: all sources stop and clips are loaded
    // afresh, since decoded chunks fit only the format they were loaded for.
    closeDevice();
    if (silent) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarn("no sound: the audio system did not start (%s)", SDL_GetError());
        return false;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) logWarn("no Ogg support in the mixer (%s)", Mix_GetError());
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        logWarn("no sound: the audio device could not be opened (%s)", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The format actually opened is asked for, because clip lengths and start offsets are computed
    // from it.
    Mix_QuerySpec(&freq, &format, &channels);
    g.freq = freq;
    g.frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    if (g.freq <= 0 || g.frameBytes <= 0) {
        logWarn("no sound: the audio device reports no usable format");
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    g.device = true;
    for (int c = 0; c < kChannels; ++c) Mix_Volume(c, MIX_MAX_VOLUME);
    return true;
}

void Audio::shutdown() {
    closeDevice();
    g.parameters.clear();
}

bool Audio::silent() { return !g.device; }

void Audio::setParameter(const std::string& name, float decibels) {
    if (!std::isfinite(decibels)) {
        logWarn("mixer parameter \"%s\" not changed: %f is not a level", name.c_str(), static_cast<double>(decibels));
        return;
    }
    g.parameters[name] = decibels;
    // Only sources holding a channel need the new level now; the others work out their volume when
    // they start.
    for (AudioSource::Impl* s : g.owners)
        if (s && s->self.group == name) s->applyVolume();
}

float Audio::parameter(const std::string& name, float def) {
    auto it = g.parameters.find(name);
    return it == g.parameters.end() ? def : it->second;
}

// --- source ------------------------------------------------------------------------------

AudioSource::AudioSource() : impl_(std::make_unique<Impl>(*this)) {}

// A copy takes the settings but gets its own Impl, so it starts out stopped, with no channel and
// no pending position.
AudioSource::AudioSource(const AudioSource& o)
    : Component<AudioSource>(o),
      clip(o.clip),
      group(o.group),
      loop(o.loop),
      playOnShow(o.playOnShow),
      mute(o.mute),
      volume(o.volume),
      impl_(std::make_unique<Impl>(*this)) {}

AudioSource::~AudioSource() = default;

void AudioSource::Play() {
    // Read before stop, which resets it to 0. A position set while stopped thus serves one Play
    // only.
    const double pos = impl_->pendingPos;
    impl_->stop();
    if (clip.empty()) return;
    impl_->clip = findClip(clip);
    if (!impl_->clip->ok) return;
    impl_->start(pos);
}

void AudioSource::Stop() { impl_->stop(); }

void AudioSource::setTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // An active source jumps at once; otherwise the position waits for the next Play. A looping
    // source with a decoded chunk restarts at 0 instead.
    if (impl_->active()) impl_->start(seconds);
    else impl_->pendingPos = seconds;
}

float AudioSource::time() const {
    if (!impl_->active()) return static_cast<float>(impl_->pendingPos);
    const double e = now() - impl_->startedAt;
    const double len = impl_->clip->seconds;
    // A loop's clock is never reset, so the elapsed time is reduced to the current cycle: 7.5 s
    // into a 2 s clip reads 1.5.
    return static_cast<float>(impl_->looping && len > 0 ? std::fmod(e, len) : e);
}

bool AudioSource::isPlaying() const { return impl_->active(); }

float AudioSource::effectiveVolume() const {
    if (mute) return 0;
    // A group whose parameter was never set counts as 0 dB and leaves the volume unchanged.
    const float gain = group.empty() ? 1.f : gainOf(Audio::parameter(group, 0));
    const float v = volume > 0 ? std::min(volume, 1.f) : 0.f;  // also a NaN set from code
    return v * gain;
}

// Changes to mute, volume or group take effect here; loop and clip are read only when a sound
// starts.
void AudioSource::Tick() { impl_->applyVolume(); }

void AudioSource::OnShow() {
    if (playOnShow) Play();
}

void AudioSource::OnHide() { Stop(); }

void AudioSource::load(const Fields& f, SceneLoadContext& ctx) {
    clip = f.str("clip", clip);
    group = f.str("group", group);
    loop = f.flag("loop", loop);
    playOnShow = f.flag("playOnShow", playOnShow);
    mute = f.flag("mute", mute);
    const float v = f.number("volume", volume);
    // NaN fails this test too, and the previous volume then stays.
    if (v >= 0 && v <= 1) volume = v;
    else f.bad("volume", "must lie between 0 and 1");
}

}  // namespace eng
