#include "game/world/HaritaKontrol.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/ui/Image.h"

ENGINE_REGISTER(HaritaKontrol) { t.Field("EkranKararmasi", &HaritaKontrol::EkranKararmasi); }

void HaritaKontrol::Awake() { engine::ClaimInstance(Instance, this); }

void HaritaKontrol::OnDestroy() { engine::ReleaseInstance(Instance, this); }
