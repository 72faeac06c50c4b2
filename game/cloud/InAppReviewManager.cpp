/*
 * Checks that the device offers a store review, requests it and logs which way it went, with one
 * claimed instance serving as the access point.
 */
#include "game/cloud/InAppReviewManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/services/Device.h"

ENGINE_REGISTER(InAppReviewManager) {
    t.Method("OyunuDegerlendirPenceresiGoster", &InAppReviewManager::OyunuDegerlendirPenceresiGoster);
}

void InAppReviewManager::Awake() { engine::ClaimInstance(Instance, this, /*destroyWholeObject=*/false); }

void InAppReviewManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void InAppReviewManager::OyunuDegerlendirPenceresiGoster() {
    if (!engine::Device::StoreReviewAvailable()) {
        engine::Log::Warning("[InAppReviewManager] The store-rating facility was not found.");
        return;
    }
    // Nothing comes back from the request here, so the log line claims only that it was made, not
    // that the player saw a popup.
    engine::Device::RequestStoreReview();
    engine::Log::Info("[InAppReviewManager] The rating popup was requested.");
}
