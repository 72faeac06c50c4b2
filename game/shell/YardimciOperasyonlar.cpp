/*
 * Swaps interface panels and probes the network. Two of the probes hold the calling thread until
 * their request ends, while the third suspends as a routine and answers through a callback. They
 * also differ in what counts as success.
 */
#include "game/shell/YardimciOperasyonlar.h"

#include "engine/core/Log.h"
#include "engine/services/Http.h"

void YardimciOperasyonlar::GetirGoturUI(engine::Object* Getirilecek, engine::Object* Goturulecek) {
    // Both pointers are checked before either panel is touched, so a missing one leaves the screen
    // as it was.
    if (!Getirilecek || !Goturulecek) {
        engine::Log::Error("[YardimciOperasyonlar] GetirGoturUI needs both panels.");
        return;
    }
    Getirilecek->SetActive(true);
    Goturulecek->SetActive(false);
    Getirilecek->transform().SetLocalPosition({0.f, 0.f, 0.f});
    Goturulecek->transform().SetLocalPosition({0.f, 4000.f, 0.f});
}

bool YardimciOperasyonlar::HasConnection() {
    engine::HttpResponse response = engine::Http::GetBlocking(probeUrl);
    return response.Succeeded();
}

bool YardimciOperasyonlar::CheckConnection(const std::string& URL) {
    engine::Log::Info("CheckConnection çalıştı");
    // Only the address itself: no stored or system credentials go to a server the caller chose.
    // A redirect is an answer of its own, not a 200.
    engine::HttpRequest request;
    request.url = URL;
    request.timeoutSeconds = 5.0;
    request.followRedirects = false;
    engine::HttpResponse response = engine::Http::SendBlocking(request);
    // Stricter than being reachable: a server that answers 404, or 301 since redirects are not
    // followed, still gives false.
    return response.result != engine::HttpResult::ConnectionError && response.responseCode == 200;
}

// `action` is taken by value, so the routine holds its own copy across the wait. It may be empty;
// then the outcome is only logged.
engine::Routine YardimciOperasyonlar::CheckInternetConnection(std::function<void(bool)> action) {
    engine::Log::Info("İnternet Bağlantısı kontrol edilecek");
    auto request = engine::Http::Get(probeUrl);
    co_await engine::WaitFor(request);
    if (request->HasError()) {
        engine::Log::Info("İnternet Bağlantısı yok");
        if (action) action(false);
        engine::Log::Info("İnternet Bağlantısı YOK(Action methodu çalıştı)");
    } else {
        engine::Log::Info("İnternet Bağlantısı var");
        if (action) action(true);
        engine::Log::Info("İnternet Bağlantısı VAR(Action methodu çalıştı)");
    }
}
