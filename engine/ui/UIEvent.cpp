/*
 * Logs the exception text UIEvent passes on from a throwing listener.
 */
#include "engine/ui/UIEvent.h"

namespace engine::detail {

void LogListenerFailure(const char* what) { Log::Error(std::string("[UI] event listener failed: ") + what); }

}  // namespace engine::detail
