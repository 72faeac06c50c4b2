/*
 * Turns marked-up text into plain text or into styled runs. Both walks go through the input once
 * and ask the same tag reader at each '<', so they agree on what is markup and what stays visible.
 * An accepted tag is skipped as a whole; anything else is copied character by character. The run
 * builder keeps counters for bold, italic and underline and stacks for colour and size, and closes
 * the current run at an accepted tag before changing them.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace RichText {

namespace {

struct NamedColor {
    const char* name;
    Color color;
};
// Names must be lower case here, because ParseColor lowers the value before it compares.
const NamedColor kNames[] = {
    {"black", {0, 0, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"green", {0, 1, 0, 1}},
    {"orange", {1, 0.5f, 0, 1}},
    {"purple", {0.63f, 0.13f, 0.94f, 1}},
    {"red", {1, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"brown", {0.65f, 0.16f, 0.16f, 1}},
    {"lightblue", {0.68f, 0.85f, 0.9f, 1}},
};

// Tags that are removed from the visible text. Only the first few change what Parse reports.
const char* const kTags[] = {
    "b",       "i",       "u",       "s",           "color",  "size",      "alpha",         "br",
    "mark",    "sup",     "sub",     "font",        "nobr",   "lowercase", "uppercase",     "smallcaps",
    "cspace",  "mspace",  "voffset", "line-height", "indent", "align",     "link",          "material",
    "noparse", "pos",     "space",   "width",       "margin", "rotate",    "strikethrough", "underline",
    "style",   "gradient"};

bool KnownTag(std::string_view name) {
    for (const char* t : kTags)
        if (name == t) return true;
    return false;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
    // can hold in UTF-8 text.
    for (auto& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

std::string_view Unquote(std::string_view v) {
    while (!v.empty() && (v.front() == ' ')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ')) v.remove_suffix(1);
    // Takes off one matching pair of quotes. The length test keeps a lone quote mark from counting
    // as its own partner.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

// A tag at text[pos] ('<'): its name, whether it closes, its value, and where it ends.
struct Tag {
    std::string name;
    // A view into the text being read, valid only while that text lives.
    std::string_view value;
    bool closing = false;
    size_t end = 0;  // one past '>'
};
bool ReadTag(std::string_view text, size_t pos, Tag& tag) {
    size_t close = text.find('>', pos + 1);
    if (close == std::string_view::npos) return false;
    std::string_view inner = text.substr(pos + 1, close - pos - 1);
    // In "a < b <b>" the first '<' finds the '>' of the real tag. Refusing an inner '<' leaves the
    // first one as text and lets the walk go on to the tag.
    if (inner.find('<') != std::string_view::npos || inner.empty()) return false;
    tag.closing = inner.front() == '/';
    if (tag.closing) inner.remove_prefix(1);
    // "color=#F00" splits into "color" and "#F00". With no separator eq is npos, and the substr
    // below takes the whole of inner as the name.
    size_t eq = inner.find_first_of("= ");
    tag.name = Lower(inner.substr(0, eq));
    tag.value = eq == std::string_view::npos ? std::string_view{} : Unquote(inner.substr(eq + 1));
    tag.end = close + 1;
    return KnownTag(tag.name);
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Writes out only on success, so a caller's colour survives a value that cannot be read.
bool ParseColor(std::string_view value, Color& out) {
    value = Unquote(value);
    if (value.empty()) return false;
    if (value.front() == '#') {
        std::string_view h = value.substr(1);
        // Checked up front because the conversions below use Hex without testing for -1.
        for (char c : h)
            if (Hex(c) < 0) return false;
        auto byte = [&](size_t i) { return static_cast<float>(Hex(h[i]) * 16 + Hex(h[i + 1])) / 255.f; };
        if (h.size() == 3 || h.size() == 4) {
            float ch[4] = {1, 1, 1, 1};
            // Multiplying by 17 repeats the digit: 8 becomes 136 (0x88) and F becomes 255. A
            // missing fourth digit leaves alpha at 1.
            for (size_t i = 0; i < h.size(); ++i) ch[i] = static_cast<float>(Hex(h[i]) * 17) / 255.f;
            out = {ch[0], ch[1], ch[2], ch[3]};
            return true;
        }
        if (h.size() == 6 || h.size() == 8) {
            out = {byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.f};
            return true;
        }
        return false;
    }
    std::string name = Lower(value);
    for (auto& n : kNames)
        if (name == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

std::string StripTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        Tag tag;
        if (text[i] == '<' && ReadTag(text, i, tag)) {
            if (tag.name == "br" && !tag.closing) out += '\n';
            i = tag.end;
            continue;
        }
        out += text[i++];
    }
    return out;
}

std::vector<Run> Parse(std::string_view text, Color baseColor, bool baseBold) {
    std::vector<Run> runs;
    std::vector<Color> colors{baseColor};
    // The bottom entry of each stack is the base style and is never popped, so back() is valid
    // even after stray closing tags.
    std::vector<float> sizes{0.f};
    int bold = baseBold ? 1 : 0, italic = 0, underline = 0;
    // Negative means no override: the alpha of the current colour is used.
    float alpha = -1.f;
    std::string current;
    auto style = [&] {
        Run r;
        r.color = colors.back();
        if (alpha >= 0.f) r.color.a = alpha;
        r.bold = bold > 0;
        r.italic = italic > 0;
        r.underline = underline > 0;
        r.size = sizes.back();
        return r;
    };
    auto flush = [&] {
        if (current.empty()) return;
        Run r = style();
        r.text = std::move(current);
        // A moved-from string has an unspecified value, so it is cleared before more text is
        // added.
        current.clear();
        runs.push_back(std::move(r));
    };
    for (size_t i = 0; i < text.size();) {
        Tag tag;
        if (text[i] == '<' && ReadTag(text, i, tag)) {
            // The text so far belongs to the style before this tag. Thus "a<br>b" gives the runs
            // "a" and "\nb".
            flush();
            int d = tag.closing ? -1 : 1;
            // Counting lets "<b><b>x</b>y</b>" keep y bold. Stopping at 0 keeps a stray closing
            // tag from cancelling a later opening one.
            if (tag.name == "b")
                bold = std::max(0, bold + d);
            else if (tag.name == "i")
                italic = std::max(0, italic + d);
            else if (tag.name == "u")
                underline = std::max(0, underline + d);
            else if (tag.name == "br" && !tag.closing)
                current += '\n';
            else if (tag.name == "color") {
                Color c;
                if (tag.closing) {
                    if (colors.size() > 1) colors.pop_back();
                } else {
                    // An unreadable colour repeats the current one, so that its closing tag still
                    // has an entry to pop.
                    colors.push_back(ParseColor(tag.value, c) ? c : colors.back());
                }
            } else if (tag.name == "size") {
                if (tag.closing) {
                    if (sizes.size() > 1) sizes.pop_back();
                } else {
                    // A value that does not start with a number gives 0, which stands for the
                    // text's own size.
                    sizes.push_back(static_cast<float>(std::atof(std::string(tag.value).c_str())));
                }
            } else if (tag.name == "alpha") {
                Color c;
                // The two digits are appended to a full colour so ParseColor can read them: "#80"
                // becomes "#FFFFFF80", alpha 128/255. A closing tag or a malformed value ends the
                // override.
                alpha = !tag.closing && tag.value.size() == 3 &&
                                ParseColor(std::string("#FFFFFF") + std::string(tag.value.substr(1)), c)
                            ? c.a
                            : -1.f;
            }
            i = tag.end;
            continue;
        }
        current += text[i++];
    }
    flush();
    return runs;
}

}  // namespace RichText

}  // namespace engine
