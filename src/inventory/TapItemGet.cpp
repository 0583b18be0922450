#include "inventory/TapItemGet.h"

#include <cstdio>

#include "inventory/ItemManager.h"

// Scene fields (defaults): EnableCameraPositionName (""), item_Name ("": the item picked up).
void TapItemGet::Fields(lr::FieldVisitor& f) {
  TapCollider::Fields(f);
  f.Field("item_Name", item_Name);
}

void TapItemGet::OnTap() {
  ItemManager* items = ItemManager::Instance;
  if (!items) {
    std::fprintf(stderr, "TapItemGet \"%s\": no ItemManager in the scene\n", item_Name.c_str());
    return;
  }
  // A full bar leaves the item where it lies; it can be picked up once a slot frees.
  if (items->isItemMax()) return;
  gameObject->SetActive(false);
  items->GetItem(item_Name);
}

LR_REGISTER(TapItemGet);
