// AudioHelper: the game's one sound player, a scene-persistent singleton.
// It owns one music channel and any number of effect channels (each an
// AudioSource on the helper's own object) and a cache of loaded clips.
//
// Every sound of the game is PlayEffect("music", "clip", name, suffix, ...):
// a new effect channel per call, so effects overlap freely. A looping effect
// (the theme music, the stick's grow loop) is ended by its owner setting the
// returned channel's clip to none; the per-frame sweep then removes it.
//
// Gates: CanPlayAudio (master), CanPlayEffectAudio and CanPlayBgm only decide
// whether a new sound may start; nothing playing is stopped by them.
//
// The sweep: every frame the effect channels are walked from the last to
// the first, and each one that is not playing (it ended, was stopped,
// paused, or lost its clip) is destroyed and dropped. So a paused effect is
// gone the next frame; only the music survives a pause. While the whole
// application is paused (window hidden) sources hold their state, so the
// sweep leaves them alone.
//
// Clip lookup, one rule for every clip: the clip is the asset named `acName`
// in the bundle fileName + "/" + bundleName + ".ab", whatever `suffix` says
// (the content stores effects as WAV and music as Ogg, each under its bare
// name; a clip asked for as "perfect" + ".mp3" is the asset "perfect").
// `suffix` only completes the source-tree path of development mode. The
// cache key is fileName + bundleName + acName run together ("musicclipperfect");
// for the address-based calls it is the address itself. A failed load is
// cached as none too, so later calls with that key stay silent.
//
// Main thread only.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "framework/core/MonoSingleton.h"

namespace Gs {
class AudioClip;
class AudioSource;
}  // namespace Gs

namespace VoGameFrameworkHelper {

class AudioHelper : public VoGameFramework::Core::MonoSingleton<AudioHelper> {
 public:
  using Channel = Gs::Ref<Gs::AudioSource>;

  float BgVolume = 1;      // music volume, 0 to 1
  float EffectVolume = 1;  // volume each new effect channel gets, 0 to 1
  bool CanPlayAudio = true;
  bool CanPlayEffectAudio = true;
  bool CanPlayBgm = true;

  // Plays a clip of a bundle on a new effect channel at once; none when a
  // gate is off or `acName` is empty.
  Channel PlayEffect(const std::string& fileName, const std::string& bundleName, const std::string& acName,
                     const std::string& suffix = ".wav", bool ifCache = true, bool ifLoop = false);
  // Routine: plays a clip of a bundle on the music channel.
  Gs::Routine PlayBgm(const std::string& fileName, const std::string& bundleName, const std::string& acName,
                      const std::string& suffix = ".wav", bool ifCache = true, bool ifLoop = true);
  // Routine: loads a clip by address and plays it on a new effect channel.
  Gs::Routine PlayEffectFromAddressable(const std::string& fileName, bool ifCache = true, bool ifLoop = false);
  // Routine: loads a clip by address and plays it on the music channel.
  Gs::Routine PlayBgmFromAddressable(const std::string& fileName, bool ifCache = true, bool ifLoop = true);

  void PauseBgm();
  void ResumeBgm();
  void StopBgm();
  // Every effect channel, from the last to the first.
  void PauseEff();
  void ResumeEff();
  // Drops the channel from the list and destroys it; nothing for none (a destroyed channel is none).
  void StopEffectAudio(const Channel& tmp);
  void PauseAll();
  void ReusmeAll();

  void SetBgmVolume(float v);
  // Also every living effect channel's volume.
  void SetEffectVolume(float v);
  // BgVolume = v, and the music channel fades to v over t seconds of
  // unscaled time (at once for t <= 0); SetBgmVolume and StopBgm end the fade.
  void SetBgmVolumeByTime(float v, float t);

  // The standard button click: PlayEffect("music", "clip", "button", ".mp3", true, false).
  void NormalBtClickClip();
  // Stores `clip` under `fileName` (replacing any entry) unless either is empty.
  void CacheAudioClip(const std::string& fileName, std::shared_ptr<Gs::AudioClip> clip);

  // ---- state, for callers and tests ----
  static std::string CacheKey(const std::string& fileName, const std::string& bundleName, const std::string& acName) {
    return fileName + bundleName + acName;
  }
  bool IsCached(const std::string& key) const { return _audioCache.count(key) != 0; }
  // The cached clip (none when not cached or cached as none).
  std::shared_ptr<Gs::AudioClip> CachedClip(const std::string& key) const;
  Gs::AudioSource* bgAudio() const { return _bgAudio.Get(); }
  // The effect channels alive, in creation order.
  const std::vector<Channel>& effectChannels() const { return _effectAudio; }

 protected:
  void Init() override;
  void Update() override;

 private:
  std::shared_ptr<Gs::AudioClip> LoadBundleClip(const std::string& fileName, const std::string& bundleName,
                                                const std::string& acName, const std::string& suffix,
                                                bool ifUseBundleName);
  Channel StartEffectChannel(std::shared_ptr<Gs::AudioClip> clip, bool ifLoop);
  void StartMusic(std::shared_ptr<Gs::AudioClip> clip, bool ifLoop);
  void KillMusicFade();

  static Gs::Routine BgmRoutine(Gs::Ref<AudioHelper> self, std::string fileName, std::string bundleName,
                                std::string acName, std::string suffix, bool ifCache, bool ifLoop);
  static Gs::Routine AddressableRoutine(Gs::Ref<AudioHelper> self, std::string address, bool ifCache, bool ifLoop,
                                        bool music);

  std::unordered_map<std::string, std::shared_ptr<Gs::AudioClip>> _audioCache;
  Channel _bgAudio;
  std::vector<Channel> _effectAudio;
};

}  // namespace VoGameFrameworkHelper
