#pragma once
// Stateless helpers: the panel swap every menu uses, and three ways to ask whether the internet can
// be reached. No game flow calls the probes; they are offered to tools and callers that want them.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class YardimciOperasyonlar {
public:
    // The page the two fixed probes fetch; configuration, so tests and builds can point it elsewhere.
    static inline std::string probeUrl = "https://www.google.com/";

    // Brings one panel in (on, at local (0, 0, 0)) and takes the other away (off, at (0, 4000, 0)).
    static void GetirGoturUI(engine::Object* Getirilecek, engine::Object* Goturulecek);

    // Blocking: true when the probe page could be opened for reading.
    static bool HasConnection();
    // Blocking, at most 5000 ms: true only when `URL` answers with HTTP status 200. The request
    // carries nothing but what the address says: no stored or system credentials are sent.
    static bool CheckConnection(const std::string& URL);
    // A routine for the caller's component: fetches the probe page without blocking and calls
    // `action` once with the outcome.
    static engine::Routine CheckInternetConnection(std::function<void(bool)> action);
};
