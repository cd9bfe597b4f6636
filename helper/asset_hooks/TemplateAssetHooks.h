// TemplateAssetHooks: connects the engine's UI template types to the game's
// content. InstallTemplateAssetHooks registers the engine's asset types
// (sprite atlases, figures, fonts) and UI component types, and installs the
// template resolvers so that templates find their content through the
// asset manager:
//   a sprite {"atlas": A, "name": N}   the sprite N of the atlas A in "spriteatlas"/"spriteatlas"
//   a font F                            the font asset F in "uitemplate"/"uitemplate"
//   a figure F with the atlas A         the figure asset F and the atlas A in "spriteatlas"/"spriteatlas"
// Atlases, fonts and figures are taken through the bundle's own cache, so
// every template shares one atlas object (and its page textures) per name
// for as long as its bundle stays loaded. The bundles must be loaded before
// a template that names their content is instantiated (start-up loads all
// four packages first). Idempotent; call once at start-up, before the first
// template is instantiated. Main thread only.
#pragma once

namespace VoGameFrameworkHelper {

// The content packages the resolvers read.
inline constexpr const char* kTemplateAtlasFile = "spriteatlas";
inline constexpr const char* kTemplateAtlasBundle = "spriteatlas";
inline constexpr const char* kTemplateFontFile = "uitemplate";
inline constexpr const char* kTemplateFontBundle = "uitemplate";

void InstallTemplateAssetHooks();

}  // namespace VoGameFrameworkHelper
