/*
 * Plays music on one lasting AudioSource and each effect on a source of its own, all on the
 * helper's object. A play call checks the gates, looks in _audioCache, loads on a miss, and ends
 * in StartEffectChannel or StartMusic. Update later clears away the effect sources that have
 * stopped. The music and address calls are routines that can outlive the helper, so they hold it
 * through a Ref and test that again after waiting. Init must run first: it registers the clip
 * decoder and creates the music source that the music methods look for.
 */
#include "helper/audio/AudioHelper.h"

#include <algorithm>

#include "addressables/Addressables.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/tween/DOTween.h"
#include "helper/asset/AssetManager.h"
#include "helper/audio/AudioAssetTypes.h"

namespace VoGameFrameworkHelper {

namespace {
const std::string kClickFile = "music";
const std::string kClickBundle = "clip";
const std::string kClickName = "button";
const std::string kClickSuffix = ".mp3";
}  // namespace

// ---- set-up ----

void AudioHelper::Init() {
  RegisterAudioAssetTypes();
  BgVolume = 1;
  EffectVolume = 1;
  gameObject()->AddComponent<Gs::AudioListener>();
  Gs::AudioSource* bg = gameObject()->AddComponent<Gs::AudioSource>();
  bg->playOnAwake = true;
  bg->SetLoop(true);
  bg->SetVolume(BgVolume);
  _bgAudio = bg;
}

// ---- the per-frame sweep ----

void AudioHelper::Update() {
  // Walking backwards keeps the erase simple: it shifts only entries already visited, so with
  // three channels the indices 2, 1, 0 are each seen once. An entry whose source was destroyed
  // elsewhere gives a null pointer and is just erased.
  for (size_t i = _effectAudio.size(); i-- > 0;) {
    Gs::AudioSource* source = _effectAudio[i].Get();
    if (source && source->isPlaying()) continue;
    if (source) Gs::Object::Destroy(source);
    _effectAudio.erase(_effectAudio.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// ---- clips ----

std::shared_ptr<Gs::AudioClip> AudioHelper::LoadBundleClip(const std::string& fileName, const std::string& bundleName,
                                                           const std::string& acName, const std::string& suffix,
                                                           bool ifUseBundleName) {
  // The false turns off caching in the bundle loader; _audioCache is the cache for clips, and the
  // callers decide whether to fill it.
  return AssetManager::Instance()->LoadObject<Gs::AudioClip>(fileName, bundleName, acName, false, suffix,
                                                             ifUseBundleName);
}

std::shared_ptr<Gs::AudioClip> AudioHelper::CachedClip(const std::string& key) const {
  // Uses find and not operator[], which would insert an empty entry; IsCached would then report
  // the key, and PlayEffect would take the empty clip as a hit and never load it.
  auto it = _audioCache.find(key);
  return it == _audioCache.end() ? nullptr : it->second;
}

void AudioHelper::CacheAudioClip(const std::string& fileName, std::shared_ptr<Gs::AudioClip> clip) {
  // Unlike the play calls, which may store a failed load, this refuses an empty clip, so it cannot
  // replace a good entry with none.
  if (fileName.empty() || !clip) return;
  _audioCache[fileName] = std::move(clip);
}

// Volume, clip and loop flag are set before Play so that the sound starts with them. Appending at
// the end keeps _effectAudio in creation order.
AudioHelper::Channel AudioHelper::StartEffectChannel(std::shared_ptr<Gs::AudioClip> clip, bool ifLoop) {
  Gs::AudioSource* source = gameObject()->AddComponent<Gs::AudioSource>();
  source->SetVolume(EffectVolume);
  source->SetClip(std::move(clip));
  source->SetLoop(ifLoop);
  source->Play();
  _effectAudio.emplace_back(source);
  return source;
}

void AudioHelper::StartMusic(std::shared_ptr<Gs::AudioClip> clip, bool ifLoop) {
  Gs::AudioSource* bg = _bgAudio.Get();
  if (!bg) return;
  // One clip at a time: a new clip stops the music that was playing.
  bg->SetClip(std::move(clip));
  bg->SetLoop(ifLoop);
  bg->Play();
}

// ---- effects ----

AudioHelper::Channel AudioHelper::PlayEffect(const std::string& fileName, const std::string& bundleName,
                                             const std::string& acName, const std::string& suffix, bool ifCache,
                                             bool ifLoop) {
  if (!CanPlayAudio || !CanPlayEffectAudio || acName.empty()) return {};
  // For the button click the key is "musicclipbutton". The suffix is not part of it, so the same
  // clip asked for with ".wav" or ".mp3" shares one entry.
  std::string key = CacheKey(fileName, bundleName, acName);
  std::shared_ptr<Gs::AudioClip> clip;
  if (auto it = _audioCache.find(key); it != _audioCache.end()) {
    clip = it->second;
  } else {
    clip =
        LoadBundleClip(fileName, bundleName, acName, suffix, AssetManager::CurPlayMode == PlayMode::UseAssetDatabase);
    if (ifCache) _audioCache[key] = clip;  // a miss too: the key stays silent from now on
  }
  // An empty clip still gets a channel, so the caller receives a live Ref even when the load
  // failed; the sweep removes the channel once it is found not playing.
  return StartEffectChannel(std::move(clip), ifLoop);
}

void AudioHelper::NormalBtClickClip() { PlayEffect(kClickFile, kClickBundle, kClickName, kClickSuffix, true, false); }

// ---- music ----

Gs::Routine AudioHelper::PlayBgm(const std::string& fileName, const std::string& bundleName, const std::string& acName,
                                 const std::string& suffix, bool ifCache, bool ifLoop) {
  return BgmRoutine(this, fileName, bundleName, acName, suffix, ifCache, ifLoop);
}

// Static, with the strings taken by value: the routine is suspended and resumed after PlayBgm has
// returned, when references to the caller's strings could dangle.
Gs::Routine AudioHelper::BgmRoutine(Gs::Ref<AudioHelper> self, std::string fileName, std::string bundleName,
                                    std::string acName, std::string suffix, bool ifCache, bool ifLoop) {
  if (!self) co_return;
  if (!self->CanPlayAudio || !self->CanPlayBgm || acName.empty()) co_return;
  std::string key = CacheKey(fileName, bundleName, acName);
  std::shared_ptr<Gs::AudioClip> clip;
  if (auto it = self->_audioCache.find(key); it != self->_audioCache.end()) {
    clip = it->second;
  } else {
    clip = self->LoadBundleClip(fileName, bundleName, acName, suffix, false);
    // Only a cache miss waits here; a hit goes straight on to StartMusic. The helper may be
    // destroyed during the wait, hence the second test of self before its cache is touched. The
    // gates are not read again, so turning CanPlayBgm off during the wait does not hold this clip
    // back.
    co_yield nullptr;
    if (!self) co_return;
    if (ifCache) self->_audioCache[key] = clip;
  }
  self->StartMusic(std::move(clip), ifLoop);
  co_yield nullptr;
}

// ---- by address ----

Gs::Routine AudioHelper::PlayEffectFromAddressable(const std::string& fileName, bool ifCache, bool ifLoop) {
  return AddressableRoutine(this, fileName, ifCache, ifLoop, false);
}

Gs::Routine AudioHelper::PlayBgmFromAddressable(const std::string& fileName, bool ifCache, bool ifLoop) {
  return AddressableRoutine(this, fileName, ifCache, ifLoop, true);
}

Gs::Routine AudioHelper::AddressableRoutine(Gs::Ref<AudioHelper> self, std::string address, bool ifCache, bool ifLoop,
                                            bool music) {
  namespace AA = Gs::AddressableAssets;
  if (!self) co_return;
  bool kindOn = music ? self->CanPlayBgm : self->CanPlayEffectAudio;
  if (!self->CanPlayAudio || !kindOn || address.empty()) co_return;
  std::shared_ptr<Gs::AudioClip> clip;
  if (auto it = self->_audioCache.find(address); it != self->_audioCache.end()) {
    clip = it->second;
  } else {
    AA::AsyncOperationHandle<std::shared_ptr<Gs::AudioClip>> load =
        AA::Addressables::LoadAssetAsync<Gs::AudioClip>(address);
    co_yield load.Wait();
    // The handle is released on this path too, so each load is paired with one release whether it
    // failed or the helper went away. Returning before the cache write means a failed address is
    // not remembered, and the next call tries to load it again.
    if (load.Status() != AA::AsyncOperationStatus::Succeeded || !self) {
      AA::Addressables::Release(load);
      co_return;
    }
    clip = load.Result();
    if (ifCache) self->_audioCache[address] = clip;
    // The clip is ours now: releasing gives back the bundle, not the decoded samples.
    AA::Addressables::Release(load);
  }
  if (music) {
    self->StartMusic(std::move(clip), ifLoop);
  } else {
    self->StartEffectChannel(std::move(clip), ifLoop);
  }
}

void AudioHelper::PauseBgm() {
  if (Gs::AudioSource* bg = _bgAudio.Get()) bg->Pause();
}

void AudioHelper::ResumeBgm() {
  if (Gs::AudioSource* bg = _bgAudio.Get()) bg->UnPause();
}

void AudioHelper::StopBgm() {
  // The fade is a tween apart from the source, so stopping the source alone would leave it
  // changing the volume.
  KillMusicFade();
  if (Gs::AudioSource* bg = _bgAudio.Get()) bg->Stop();
}

// ---- pause and stop ----

void AudioHelper::PauseEff() {
  for (size_t i = _effectAudio.size(); i-- > 0;) {
    if (Gs::AudioSource* source = _effectAudio[i].Get()) source->Pause();
  }
}

void AudioHelper::ResumeEff() {
  for (size_t i = _effectAudio.size(); i-- > 0;) {
    if (Gs::AudioSource* source = _effectAudio[i].Get()) source->UnPause();
  }
}

void AudioHelper::StopEffectAudio(const Channel& tmp) {
  // Takes the raw pointer before erasing, because tmp may refer to an element of _effectAudio
  // itself (effectChannels hands out that list); after the erase such a reference would name
  // another channel or none.
  Gs::AudioSource* source = tmp.Get();
  if (!source) return;
  std::erase_if(_effectAudio, [source](const Channel& c) { return c.Get() == source; });
  Gs::Object::Destroy(source);
}

void AudioHelper::PauseAll() {
  PauseBgm();
  PauseEff();
}

void AudioHelper::ReusmeAll() {
  ResumeBgm();
  ResumeEff();
}

// ---- volumes ----

void AudioHelper::SetBgmVolume(float v) {
  // Ends a running fade first; otherwise its next step would overwrite the volume set here.
  KillMusicFade();
  BgVolume = v;
  if (Gs::AudioSource* bg = _bgAudio.Get()) bg->SetVolume(v);
}

void AudioHelper::SetEffectVolume(float v) {
  EffectVolume = v;
  for (const Channel& c : _effectAudio) {
    if (Gs::AudioSource* source = c.Get()) source->SetVolume(v);
  }
}

void AudioHelper::SetBgmVolumeByTime(float v, float t) {
  // BgVolume takes the target at once, while the source's own volume gets there gradually, so
  // during a fade the two differ.
  BgVolume = v;
  Gs::AudioSource* bg = _bgAudio.Get();
  if (!bg) return;
  KillMusicFade();
  if (t <= 0) {
    bg->SetVolume(v);
    return;
  }
  Channel music = bg;
  // The fade starts from the source's present volume, so one that interrupts another carries on
  // without a jump. From 1 to 0 over 2 seconds, the linear ease stands at 0.5 after 1 second. The
  // lambdas hold a Ref and test it, since the tween may still step after the source is destroyed.
  // SetTarget is what lets KillMusicFade find the tween.
  Gs::DOTween::To([music] { return music ? music->volume() : 0.0f; },
                  [music](float value) {
                    if (music) music->SetVolume(value);
                  },
                  v, t)
      ->SetTarget(bg)
      ->SetEase(Gs::Ease::Linear)
      ->SetUpdate(true);
}

void AudioHelper::KillMusicFade() {
  // Kills by target, so it ends every tween whose target is the music source. The false means not
  // to complete them: the volume stays where the fade had reached and does not jump to its end
  // value.
  if (Gs::AudioSource* bg = _bgAudio.Get()) Gs::DOTween::Kill(bg, false);
}

}  // namespace VoGameFrameworkHelper
