#pragma once
// One row of the professions panel: the localized name, icon, level, experience bar and numbers of
// the profession it is authored for (`targetProfession`).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Professions/ProfessionManager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ProfessionUIEntry : public engine::Component {
    ENGINE_COMPONENT(ProfessionUIEntry)
public:
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Image> experienceBarFill;
    engine::Ref<engine::Text> professionNameText;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> experienceText;
    ProfessionType targetProfession = ProfessionType::Mining;

    bool bound() const { return bound_; }
    void Initialize(const ProfessionData& data);
    // Ignored for a record of another type than the bound one.
    void UpdateDisplay(const ProfessionData& data);

private:
    ProfessionData currentData_;
    bool bound_ = false;
};
