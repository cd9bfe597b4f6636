// The audio clip as a bundle asset: assets of type "audioclip" (WAV or Ogg
// Vorbis bytes, told apart by their header) decode to Gs::AudioClip, named
// by the asset's name. Bad bytes give none and one error line naming the
// clip. Idempotent; the audio helper registers it when it is created, so
// clips load through the asset manager and by address alike. Any thread.
#pragma once

namespace VoGameFrameworkHelper {

void RegisterAudioAssetTypes();

}  // namespace VoGameFrameworkHelper
