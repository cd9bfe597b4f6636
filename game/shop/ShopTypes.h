// RegisterShopTypes: makes the shop views known to UI templates. Call it
// before any template that names them is instantiated. Main thread only.
#pragma once

void RegisterShopTypes();
