/*
 * Looks up the element's RectTransform through GetComponent on each call, storing nothing.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/content/Register.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* UIBehaviour::rectTransform() const { return GetComponent<RectTransform>(); }

}  // namespace engine
