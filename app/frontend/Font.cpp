/*
 * Takes text from a string to placed glyphs, and glyphs from a font file to pixels in one shared
 * atlas. TextCache keeps finished blocks and calls TextLayout when a request changes; the layout
 * measures with Fonts, whose metrics are fractions of the text size. Fonts::Get draws a glyph into
 * the Atlas when it is first wanted at a pixel size. Atlas::Reset empties the atlas and raises its
 * generation, which makes the rasters drawn before it stale. Laid-out blocks hold glyph numbers
 * and no atlas positions, so they survive a reset.
 */
#include "app/frontend/Font.h"

#include <stb_truetype.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace ashgrove::frontend {

using engine::Color;
using engine::Vector2;
using engine::Vector4;

// ---- atlas ----

Atlas::Atlas() : pixels_(static_cast<size_t>(kSize) * kSize, 0) { Reserve(); }

void Atlas::Reserve() {
    // A 4 x 4 white patch, sampled at its centre, and a 32 x 32 spot that fades to its rim.
    for (int y = 0; y < 4; ++y) std::memset(Row(y), 255, 4);
    const int spot = 32;
    for (int y = 0; y < spot; ++y)
        for (int x = 0; x < spot; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / spot * 2.f - 1.f;
            float dy = (static_cast<float>(y) + 0.5f) / spot * 2.f - 1.f;
            float d = std::sqrt(dx * dx + dy * dy);
            // Squaring makes the spot fall off quickly: halfway to the rim it is 0.25, stored as
            // 64.
            float a = d >= 1.f ? 0.f : (1.f - d) * (1.f - d);
            Row(y)[4 + x] = static_cast<uint8_t>(a * 255.f + 0.5f);
        }
    const float inv = 1.f / kSize;
    // The centre of the patch is two pixels from its edges, so a filtered sample still reads pure
    // white.
    white_ = {2.f * inv, 2.f * inv};
    spot_ = {4.f * inv, 0.f, (4.f + spot) * inv, spot * inv};
    shelfX_ = 4 + spot + 1;
    shelfY_ = 0;
    shelfH_ = spot + 1;
    dirty0_ = 0;
    dirty1_ = kSize;
}

// Packs boxes left to right on shelves, and opens a new shelf below the tallest box when a row is
// used up. On failure x and y are left alone. A box larger than the whole atlas does not set
// full_, as a reset would not make room for it.
bool Atlas::Alloc(int w, int h, int& x, int& y) {
    if (w > kSize || h > kSize) return false;
    if (shelfX_ + w > kSize) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h > kSize) {
        full_ = true;
        return false;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    if (h + 1 > shelfH_) shelfH_ = h + 1;
    return true;
}

void Atlas::MarkDirty(int y0, int y1) {
    // An empty range is replaced, not widened: joining rows 40 to 52 with the empty 0 to 0 would
    // mark everything from row 0.
    if (dirty0_ >= dirty1_) {
        dirty0_ = y0;
        dirty1_ = y1;
        return;
    }
    if (y0 < dirty0_) dirty0_ = y0;
    if (y1 > dirty1_) dirty1_ = y1;
}

void Atlas::Reset() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    full_ = false;
    ++generation_;
    // Comes after the clearing, since it redraws the patch and the spot, restarts the shelves and
    // marks the whole atlas for upload.
    Reserve();
}

// Hands over the changed rows, y1 excluded, and forgets them, so the caller must upload the full
// range it is given.
bool Atlas::TakeDirty(int& y0, int& y1) {
    y0 = dirty0_;
    y1 = dirty1_;
    dirty0_ = dirty1_ = 0;
    return y0 < y1;
}

// ---- faces ----

Fonts::Fonts() = default;

Fonts::~Fonts() {
    for (auto& f : faces_) delete f.info;
}

bool Fonts::LoadFace(FaceData& d, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error("[Fonts] Cannot read the font " + path);
        return false;
    }
    // stb_truetype reads from this buffer for as long as the font is used, so the bytes must stay
    // put beside `info`.
    d.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    d.info = new stbtt_fontinfo();
    int offset = stbtt_GetFontOffsetForIndex(d.bytes.data(), 0);
    if (d.bytes.empty() || offset < 0 || !stbtt_InitFont(d.info, d.bytes.data(), offset)) {
        engine::Log::Error("[Fonts] Not a TrueType font: " + path);
        delete d.info;
        d.info = nullptr;
        d.bytes.clear();
        return false;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(d.info, &asc, &desc, &gap);
    // The descent is negative, so this makes ascent to descent one unit. With 1900 and -500 the
    // scale is 1/2400, and the ascent becomes about 0.79 of the text size.
    d.unitScale = asc - desc != 0 ? 1.f / static_cast<float>(asc - desc) : 0.f;
    d.ascent = static_cast<float>(asc) * d.unitScale;
    d.descent = static_cast<float>(desc) * d.unitScale;
    d.lineGap = static_cast<float>(gap) * d.unitScale;
    d.ok = d.unitScale > 0.f;
    return d.ok;
}

// Only the regular face decides the result; a bold font that cannot be read is logged and
// tolerated.
bool Fonts::Load(const std::string& regular, const std::string& bold) {
    bool r = LoadFace(faces_[0], regular);
    LoadFace(faces_[1], bold);
    return r;
}

int Fonts::Glyph(Face f, uint32_t cp) {
    FaceData& d = face(f);
    if (!d.ok) return 0;
    auto it = d.glyphs.find(cp);
    if (it != d.glyphs.end()) return it->second;
    int g = stbtt_FindGlyphIndex(d.info, static_cast<int>(cp));
    d.glyphs.emplace(cp, g);
    return g;
}

float Fonts::Advance(Face f, int glyph) {
    FaceData& d = face(f);
    if (!d.ok) return 0.f;
    auto it = d.advances.find(glyph);
    if (it != d.advances.end()) return it->second;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(d.info, glyph, &adv, &lsb);
    float a = static_cast<float>(adv) * d.unitScale;
    d.advances.emplace(glyph, a);
    return a;
}

float Fonts::Kern(Face f, int left, int right) {
    FaceData& d = face(f);
    if (!d.ok) return 0.f;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(d.info, left, right)) * d.unitScale;
}

// Rounds up to a few sizes, so nearby text sizes share rasters and are mostly shrunk, not
// stretched: 17.2 gives 18, 33 gives 36 and 65 gives 72. Sizes above 128 stay at 128.
int Fonts::Bucket(float px) {
    int p = static_cast<int>(std::ceil(px));
    if (p < 6) return 6;
    if (p <= 32) return (p + 1) & ~1;
    if (p <= 64) return (p + 3) & ~3;
    if (p <= 128) return (p + 7) & ~7;
    return 128;
}

const Raster& Fonts::Get(Face f, int glyph, int px) {
    static const Raster kNone{};
    FaceData& d = face(f);
    if (!d.ok) return kNone;
    // If the wanted face did not load, the key uses face 0, so both faces share one raster. The
    // key holds face, pixel size and glyph in separate bits.
    int fi = faces_[static_cast<int>(f)].ok ? static_cast<int>(f) : 0;
    uint64_t key = (static_cast<uint64_t>(fi) << 48) | (static_cast<uint64_t>(px) << 32) | static_cast<uint32_t>(glyph);
    Raster& r = rasters_[key];
    // An entry of this generation is final even when it is not valid, so a space is measured only
    // once.
    if (r.generation == atlas_.generation()) return r;
    r = Raster{};
    r.generation = atlas_.generation();
    float scale = static_cast<float>(px) * d.unitScale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(d.info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return r;  // a space: nothing to draw
    int ax = 0, ay = 0;
    // The two extra pixels leave a blank border around the glyph, so filtering at its edge does
    // not pick up a neighbour.
    if (!atlas_.Alloc(w + 2, h + 2, ax, ay)) {
        if (!warnedFull_) {
            engine::Log::Warning("[Fonts] The glyph atlas is full; it starts afresh next frame");
            warnedFull_ = true;
        }
        r.generation = 0;  // try again after the reset
        return r;
    }
    stbtt_MakeGlyphBitmap(d.info, atlas_.Row(ay + 1) + ax + 1, w, h, Atlas::kSize, scale, scale, glyph);
    atlas_.MarkDirty(ay, ay + h + 2);
    const float inv = 1.f / Atlas::kSize;
    r.valid = true;
    // The quad grows by the same border as the atlas box, so one pixel still maps to one texel: a
    // glyph 8 wide has a quad and a box of 10.
    r.x0 = static_cast<float>(x0) - 1.f;
    r.y0 = static_cast<float>(y0) - 1.f;
    r.x1 = static_cast<float>(x1) + 1.f;
    r.y1 = static_cast<float>(y1) + 1.f;
    r.uv = {static_cast<float>(ax) * inv, static_cast<float>(ay) * inv, static_cast<float>(ax + w + 2) * inv,
            static_cast<float>(ay + h + 2) * inv};
    return r;
}

// ---- UTF-8 ----

void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    size_t i = 0, n = s.size();
    while (i < n) {
        auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // A stray or cut-off lead byte becomes one replacement character and only one byte is
        // skipped, so decoding finds its way at the next good byte.
        if (len == 0 || i + static_cast<size_t>(len) > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (len == 1) {
            cp = b;
        } else {
            // Keeps the lead byte's payload, 0x1F for two bytes. C3 A9 gives 3, then 3 << 6 | 0x29
            // = 0xE9.
            cp = b & (0x7F >> len);
            bool ok = true;
            for (int k = 1; k < len; ++k) {
                auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
                if ((c & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (c & 0x3F);
            }
            if (!ok) {
                out.push_back(0xFFFD);
                ++i;
                continue;
            }
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
}

// ---- layout ----

void TextLayout::Layout(Fonts& fonts, const std::vector<engine::RichText::Run>& runs, float baseSize, float lineSpacing,
                        float maxWidth, HAlign align, TextBlock& out) {
    out.glyphs.clear();
    out.bars.clear();
    out.width = out.height = 0.f;
    chars_.clear();
    static thread_local std::vector<uint32_t> cps;
    for (const auto& run : runs) {
        Face face = run.bold ? Face::Bold : Face::Regular;
        float size = run.size > 0.f ? run.size : baseSize;
        DecodeUtf8(run.text, cps);
        for (uint32_t cp : cps) {
            Char c{cp, 0, face, size, 0.f, run.color, run.underline, false};
            if (cp != '\n') {
                c.glyph = fonts.Glyph(face, cp == '\t' ? ' ' : cp);
                c.advance = fonts.Advance(face, c.glyph) * size * (cp == '\t' ? 4.f : 1.f);
            }
            chars_.push_back(c);
        }
    }
    // Text without characters leaves an empty block of zero size, not one blank line.
    if (chars_.empty()) return;

    const float lineFactor =
        (fonts.ascent(Face::Regular) - fonts.descent(Face::Regular) + fonts.lineGap(Face::Regular)) * lineSpacing;
    auto isSpace = [](uint32_t cp) { return cp == ' ' || cp == '\t'; };

    // Break into lines: [begin, end) ranges of chars_, trailing spaces excluded from the width.
    struct Line {
        size_t begin, end;
        float width, size;
    };
    static thread_local std::vector<Line> lines;
    lines.clear();
    size_t i = 0;
    const size_t n = chars_.size();
    while (i <= n) {
        size_t begin = i;
        float x = 0.f, maxSize = 0.f;
        size_t lastBreak = SIZE_MAX;  // index of a space where the line may end
        size_t end = begin;
        bool hardBreak = false;
        while (end < n) {
            const Char& c = chars_[end];
            if (c.cp == '\n') {
                hardBreak = true;
                break;
            }
            float kern = end > begin && chars_[end - 1].face == c.face
                             ? fonts.Kern(c.face, chars_[end - 1].glyph, c.glyph) * c.size
                             : 0.f;
            // Spaces may hang over the edge, and a line takes at least one character, or one wider
            // than the box would loop forever. With "aa bbb", 10 a character and a limit of 45,
            // the second b would reach 50; the line goes back to the space and "bbb" moves down
            // whole.
            if (maxWidth > 0.f && !isSpace(c.cp) && x + kern + c.advance > maxWidth && end > begin) {
                if (lastBreak != SIZE_MAX) end = lastBreak;
                break;
            }
            if (isSpace(c.cp)) lastBreak = end;
            x += kern + c.advance;
            maxSize = std::max(maxSize, c.size);
            ++end;
        }
        // Width without trailing spaces; the size of an empty line is the base size.
        size_t visibleEnd = end;
        while (visibleEnd > begin && isSpace(chars_[visibleEnd - 1].cp)) --visibleEnd;
        // Measured again, because x still counts trailing spaces and the characters given back at
        // a break.
        float w = 0.f, sz = 0.f;
        for (size_t k = begin; k < visibleEnd; ++k) {
            const Char& c = chars_[k];
            if (k > begin && chars_[k - 1].face == c.face)
                w += fonts.Kern(c.face, chars_[k - 1].glyph, c.glyph) * c.size;
            w += c.advance;
            sz = std::max(sz, c.size);
        }
        if (sz <= 0.f) sz = maxSize > 0.f ? maxSize : baseSize;
        lines.push_back({begin, visibleEnd, w, sz});
        // The next line starts after the break (spaces at the break and a newline are consumed).
        i = end;
        while (i < n && isSpace(chars_[i].cp) && !hardBreak) ++i;
        // A newline right after a wrapped line's spaces ends that same line, so it adds no blank
        // one.
        if (i < n && chars_[i].cp == '\n') {
            ++i;
            // Text that ends in a newline gets a last empty line, so "a\n" is two lines high.
            if (i == n) lines.push_back({n, n, 0.f, baseSize});
        }
        if (i >= n) break;
    }

    float blockWidth = 0.f;
    for (const Line& l : lines) blockWidth = std::max(blockWidth, l.width);
    float alignWidth = maxWidth > 0.f ? maxWidth : blockWidth;
    float y = 0.f;
    for (const Line& l : lines) {
        float baseline = y + fonts.ascent(Face::Regular) * l.size;
        float x = align == HAlign::Left     ? 0.f
                  : align == HAlign::Center ? (alignWidth - l.width) * 0.5f
                                            : alignWidth - l.width;
        for (size_t k = l.begin; k < l.end; ++k) {
            const Char& c = chars_[k];
            if (k > l.begin && chars_[k - 1].face == c.face)
                x += fonts.Kern(c.face, chars_[k - 1].glyph, c.glyph) * c.size;
            if (!isSpace(c.cp)) out.glyphs.push_back({x, baseline, c.size, c.glyph, c.face, c.color});
            if (c.underline) {
                float t = std::max(1e-3f, c.size * 0.06f);
                float top = baseline + c.size * 0.08f;
                // Neighbouring characters extend one bar while they meet exactly and agree in
                // height and colour. A kerned gap or a change of size starts a new bar.
                if (!out.bars.empty() && out.bars.back().x1 == x && out.bars.back().y0 == top &&
                    out.bars.back().color == c.color)
                    out.bars.back().x1 = x + c.advance;
                else
                    out.bars.push_back({x, top, x + c.advance, top + t, c.color});
            }
            x += c.advance;
        }
        y += l.size * lineFactor;
    }
    out.width = alignWidth;
    out.height = y;
}

// ---- cache ----

const TextBlock& TextCache::Get(Fonts& fonts, uint64_t key, const Request& r) {
    Entry& e = entries_[key];
    e.lastFrame = frame_;
    // A null text pointer means the text stored under this key, so a caller can ask again without
    // passing it.
    const std::string& text = r.text ? *r.text : e.text;
    if (e.filled && e.text == text && e.richText == r.richText && e.color == r.color && e.bold == r.bold &&
        e.size == r.size && e.lineSpacing == r.lineSpacing && e.maxWidth == r.maxWidth && e.align == r.align)
        return e.block;
    e.text = text;
    e.richText = r.richText;
    e.color = r.color;
    e.bold = r.bold;
    e.size = r.size;
    e.lineSpacing = r.lineSpacing;
    e.maxWidth = r.maxWidth;
    e.align = r.align;
    e.filled = true;
    if (r.richText) {
        auto runs = engine::RichText::Parse(e.text, r.color, r.bold);
        layout_.Layout(fonts, runs, r.size, r.lineSpacing, r.maxWidth, r.align, e.block);
    } else {
        // The same single run is reused, which saves building a new list for each plain text.
        plain_.resize(1);
        plain_[0].text = e.text;
        plain_[0].color = r.color;
        plain_[0].bold = r.bold;
        // Zero makes the layout fall back to the base size passed to it.
        plain_[0].size = 0.f;
        layout_.Layout(fonts, plain_, r.size, r.lineSpacing, r.maxWidth, r.align, e.block);
    }
    return e.block;
}

void TextCache::EndFrame(int frames) {
    ++frame_;
    // The sweep runs on each 60th frame only. With `frames` at 120, an entry last used in frame 59
    // goes at frame 180 (179 < 180), while one used in frame 60 stays until 240. References to a
    // dropped entry's block end with it.
    if (frame_ % 60 != 0) return;
    std::erase_if(entries_,
                  [&](const auto& kv) { return kv.second.lastFrame + static_cast<uint64_t>(frames) < frame_; });
}

}  // namespace ashgrove::frontend
