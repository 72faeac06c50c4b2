#pragma once
// An empty marker of the developer's benchmark scenes: it only names the object it sits on.
#include "engine/core/Component.h"

class BenchmarkingHelperDusmanCanvas : public engine::Component {
    ENGINE_COMPONENT(BenchmarkingHelperDusmanCanvas)
};
