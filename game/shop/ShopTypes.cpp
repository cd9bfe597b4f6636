#include "game/shop/ShopTypes.h"

#include "engine/template/ComponentRegistry.h"
#include "game/shop/CherryShopView.h"
#include "game/shop/HeroShopView.h"

void RegisterShopTypes() {
  // Their parts come from the template's nodes; they take no properties.
  Gs::ComponentRegistry::Register<HeroShopView>("HeroShopView");
  Gs::ComponentRegistry::Register<CherryShopView>("CherryShopView");
}
