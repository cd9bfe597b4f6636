#include "game/classic/ClassicTypes.h"

#include "engine/template/ComponentRegistry.h"
#include "game/classic/FailView.h"
#include "game/classic/GuideView.h"
#include "game/classic/PlayView.h"

void RegisterClassicTypes() {
  // Their parts come from the template's nodes; they take no properties.
  Gs::ComponentRegistry::Register<PlayView>("PlayView");
  Gs::ComponentRegistry::Register<FailView>("FailView");
  Gs::ComponentRegistry::Register<GuideView>("GuideView");
}
