/*
 * Reads and flips the one stored switch; no copy is held here, so callers ask the global model
 * afresh each time.
 */
#include "game/shop/CherryShopViewModel.h"

#include "game/core/GameGlobalModel.h"

bool CherryShopViewModel::CherriesOn() { return GameGlobalModel::Instance()->GetCanCreateCherry(); }

bool CherryShopViewModel::ChangeCanCreateCherryState() {
  GameGlobalModel* model = GameGlobalModel::Instance();
  const bool next = !model->GetCanCreateCherry();
  model->SetCanCreateCherry(next);
  return next;
}
