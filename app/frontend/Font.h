#pragma once
// TrueType text: two faces (regular and bold) rasterised on demand into one coverage atlas, and the
// layout of styled runs into lines (wrapping, alignment, sizes, colours, underlines).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RichText.h"

struct stbtt_fontinfo;

namespace ashgrove::frontend {

// A square single-channel texture: a white patch for flat colour, a round soft spot for particles,
// and glyphs packed in shelves. When it fills up it starts afresh at the next frame.
class Atlas {
public:
    static constexpr int kSize = 2048;

    Atlas();
    // Texture coordinates of the white patch and of the spot.
    engine::Vector2 whiteUV() const { return white_; }
    engine::Vector4 spotUV() const { return spot_; }

    // Room for a w x h block; false when there is none left this generation.
    bool Alloc(int w, int h, int& x, int& y);
    uint8_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * kSize; }
    void MarkDirty(int y0, int y1);
    // Everything allocated since the last reset is gone (the glyph cache follows `generation`).
    void Reset();
    uint64_t generation() const { return generation_; }
    bool full() const { return full_; }

    // The rows changed since the last call (y0 >= y1: none).
    bool TakeDirty(int& y0, int& y1);
    const uint8_t* data() const { return pixels_.data(); }

private:
    void Reserve();
    std::vector<uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int dirty0_ = 0, dirty1_ = 0;
    bool full_ = false;
    uint64_t generation_ = 1;
    engine::Vector2 white_{0.f};
    engine::Vector4 spot_{0.f};
};

enum class Face : uint8_t { Regular = 0, Bold = 1 };

// A glyph rasterised at one pixel size: its box relative to the pen on the baseline (pixels, y down)
// and its place in the atlas.
struct Raster {
    bool valid = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    engine::Vector4 uv{0.f};  // u0, v0, u1, v1
    uint64_t generation = 0;
};

class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Reads the two TrueType files. A face that cannot be read is logged; the bold face falls back
    // to the regular one, and without any face no text is drawn.
    bool Load(const std::string& regular, const std::string& bold);
    bool loaded() const { return faces_[0].ok; }

    // Metrics per unit of font size (a size-1 font is one unit from descent to ascent).
    float ascent(Face f) const { return face(f).ascent; }
    float descent(Face f) const { return face(f).descent; }  // below the baseline, negative
    float lineGap(Face f) const { return face(f).lineGap; }
    int Glyph(Face f, uint32_t codepoint);
    float Advance(Face f, int glyph);
    float Kern(Face f, int left, int right);

    // The raster for a glyph at a pixel size (already one of the bucket sizes).
    const Raster& Get(Face f, int glyph, int pixelSize);
    // The raster size used for a wanted pixel size: a few fixed sizes, so that texts of many sizes
    // share rasters.
    static int Bucket(float pixels);

    Atlas& atlas() { return atlas_; }

private:
    struct FaceData {
        bool ok = false;
        std::vector<unsigned char> bytes;
        stbtt_fontinfo* info = nullptr;
        float unitScale = 0.f;  // font units to size-1 units
        float ascent = 0.8f, descent = -0.2f, lineGap = 0.f;
        std::unordered_map<uint32_t, int> glyphs;
        std::unordered_map<int, float> advances;
    };
    const FaceData& face(Face f) const { return faces_[faces_[static_cast<int>(f)].ok ? static_cast<int>(f) : 0]; }
    FaceData& face(Face f) { return faces_[faces_[static_cast<int>(f)].ok ? static_cast<int>(f) : 0]; }
    bool LoadFace(FaceData& d, const std::string& path);

    FaceData faces_[2];
    Atlas atlas_;
    std::unordered_map<uint64_t, Raster> rasters_;
    std::vector<uint8_t> scratch_;
    bool warnedFull_ = false;
};

// One glyph placed by the layout: pen position on the baseline in layout units (x right, y down
// from the top of the block) and its style.
struct LaidGlyph {
    float x = 0, y = 0;
    float size = 0;
    int glyph = 0;
    Face face = Face::Regular;
    engine::Color color{1.f};
};
// An underline or strike-through: a bar in layout units.
struct LaidBar {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    engine::Color color{1.f};
};

struct TextBlock {
    std::vector<LaidGlyph> glyphs;
    std::vector<LaidBar> bars;
    float width = 0, height = 0;  // the block's extent in layout units
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Lays out styled runs: lines break at '\n' and, when maxWidth > 0, between words (a word longer
// than the line breaks where it must). Each line is aligned within maxWidth (or the widest line);
// the block's glyphs are placed from its top.
class TextLayout {
public:
    void Layout(Fonts& fonts, const std::vector<engine::RichText::Run>& runs, float baseSize, float lineSpacing,
                float maxWidth, HAlign align, TextBlock& out);

private:
    struct Char {
        uint32_t cp;
        int glyph;
        Face face;
        float size;
        float advance;
        engine::Color color;
        bool underline, strike;
    };
    std::vector<Char> chars_;
};

// Laid-out texts kept per element, so an unchanged text is not parsed and laid out again each frame.
class TextCache {
public:
    struct Request {
        const std::string* text = nullptr;
        bool richText = true;
        engine::Color color{1.f};
        bool bold = false;
        float size = 14.f;
        float lineSpacing = 1.f;
        float maxWidth = 0.f;
        HAlign align = HAlign::Left;
    };
    // The block for an element (its handle key) with these inputs.
    const TextBlock& Get(Fonts& fonts, uint64_t key, const Request& r);
    // Forgets elements that were not asked for during the last `frames` calls.
    void EndFrame(int frames = 300);
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string text;
        bool richText = true;
        engine::Color color{1.f};
        bool bold = false;
        float size = 0, lineSpacing = 0, maxWidth = 0;
        HAlign align = HAlign::Left;
        bool filled = false;
        uint64_t lastFrame = 0;
        TextBlock block;
    };
    std::unordered_map<uint64_t, Entry> entries_;
    TextLayout layout_;
    std::vector<engine::RichText::Run> plain_;
    uint64_t frame_ = 1;
};

// Decodes UTF-8 (malformed bytes read as U+FFFD).
void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out);

}  // namespace ashgrove::frontend
