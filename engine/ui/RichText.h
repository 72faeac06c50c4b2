#pragma once
// Rich-text markup in interface texts: <b>, <i>, <u>, <s>, <color=#RRGGBB>, <color=#RRGGBBAA>,
// <color=name>, <size=N>, <alpha=#AA>, <br> and a few layout tags that only a renderer cares for.
// A '<' that does not open a known tag is shown as it stands.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

namespace RichText {

// The text a player reads: the markup removed (<br> becomes a line break).
std::string StripTags(std::string_view text);

// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "green", "yellow", ...), quoted or not.
bool ParseColor(std::string_view value, Color& out);

// Runs of text with one style each, for the front end.
struct Run {
    std::string text;
    Color color;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    float size = 0.f;  // 0: the text's own size
};
std::vector<Run> Parse(std::string_view text, Color baseColor, bool baseBold = false);

}  // namespace RichText

}  // namespace engine
