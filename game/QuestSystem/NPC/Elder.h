#pragma once
// Developer aid: the prototype elder's dialogue of the early test scene, drawn with the
// immediate-mode layer. Within 5 m of the test player the key F opens it; beyond 5 m it closes. It
// asks the villager's question, then hands out the prototype's second quest, whose notice shows on
// the test player for 5 s. Acts only in a developer build.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Player;

class Elder : public engine::Component {
    ENGINE_COMPONENT(Elder)
public:
    engine::Ref<::Player> Player;
    std::vector<std::string> answerButtons;
    std::vector<std::string> Questions;
    bool displayDialog = false;
    bool ikinciFaz = false;
    bool goreviGoster2 = false;
    float sayac = 0.f;

    static constexpr float kTalkDistance = 5.f;
    static constexpr float kNoticeSeconds = 5.f;

    void Update() override;

private:
    void Draw(::Player& player);
    static std::string At(const std::vector<std::string>& list, size_t i);
};
