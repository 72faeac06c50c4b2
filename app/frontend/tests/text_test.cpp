// Text layout, UTF-8, radial fills and the PNG writer: the parts of drawing that need no window.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/frontend/App.h"
#include "app/frontend/Font.h"
#include "app/frontend/Png.h"
#include "app/frontend/UiRenderer.h"
#include "app/frontend/tests/Picture.h"
#include "engine/core/Log.h"
#include "engine/ui/RichText.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace ashgrove::frontend;

namespace {

// The fonts are loaded once for the suite and shared, since the tests just read them. A failed
// load is kept in loaded_ and stops each test in SetUp, before its body touches the fonts.
class Layout : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fonts_ = new Fonts();
        loaded_ = fonts_->Load(kRegularFont, kBoldFont);
    }
    static void TearDownTestSuite() { delete fonts_; }
    void SetUp() override { ASSERT_TRUE(loaded_) << "the DejaVu fonts (fonts-dejavu-core) are missing"; }

    TextBlock Lay(const std::string& markup, float size, float maxWidth, HAlign align = HAlign::Left) {
        TextBlock b;
        layout_.Layout(*fonts_, RichText::Parse(markup, Colors::white), size, 1.f, maxWidth, align, b);
        return b;
    }
    // The tests derive their limits from this measured width instead of fixed pixel numbers, so
    // they don't depend on the font's exact metrics. A maxWidth of 0 means no wrapping.
    float Width(const std::string& text, float size) { return Lay(text, size, 0.f).width; }
    // Distinct baselines, top to bottom.
    static std::vector<float> Lines(const TextBlock& b) {
        // Glyphs come line by line, so comparing with the last baseline is enough. A line without
        // glyphs is not counted, which is why tests of empty lines look at the height instead.
        std::vector<float> ys;
        for (const LaidGlyph& g : b.glyphs)
            if (ys.empty() || std::fabs(ys.back() - g.y) > 1e-3f) ys.push_back(g.y);
        return ys;
    }
    // The block must hold at least one glyph. The advance is per unit of size, so it is scaled by
    // the glyph's own size.
    float RightEdge(const TextBlock& b) {
        const LaidGlyph& g = b.glyphs.back();
        return g.x + fonts_->Advance(g.face, g.glyph) * g.size;
    }

    static inline Fonts* fonts_ = nullptr;
    static inline bool loaded_ = false;
    TextLayout layout_;
};

TEST_F(Layout, LinesBreakBetweenWordsAtTheWidthAndAtLineBreaks) {
    float twoWords = Width("aaa bbb", 20);
    // The extra pixel keeps float rounding from pushing bbb to the next line, and is too little to
    // let ccc in.
    TextBlock b = Lay("aaa bbb ccc", 20, twoWords + 1.f);
    ASSERT_EQ(b.glyphs.size(), 9u) << "spaces are not drawn";
    EXPECT_EQ(Lines(b).size(), 2u);
    // With the spaces dropped, aaa takes glyphs 0 to 2, bbb 3 to 5 and ccc starts at 6.
    EXPECT_NEAR(b.glyphs[6].x, 0.f, 1e-4f) << "ccc starts the second line";
    EXPECT_GT(b.glyphs[6].y, b.glyphs[5].y);

    // Twelve letters at four to a line make three lines; the half pixel of slack is less than
    // another letter needs.
    TextBlock longWord = Lay("aaaaaaaaaaaa", 20, Width("aaaa", 20) + 0.5f);
    EXPECT_EQ(Lines(longWord).size(), 3u) << "a word longer than the line breaks where it must";

    TextBlock breaks = Lay("one\ntwo\n", 20, 0.f);
    EXPECT_EQ(Lines(breaks).size(), 2u);
    TextBlock oneLine = Lay("one", 20, 0.f);
    EXPECT_NEAR(breaks.height, oneLine.height * 3.f, 1e-3f) << "a closing line break adds an empty line";
    EXPECT_TRUE(Lay("", 20, 100.f).glyphs.empty());
}

TEST_F(Layout, LinesAlignWithinTheWidth) {
    const float width = 300.f;
    TextBlock left = Lay("abc", 20, width, HAlign::Left);
    TextBlock right = Lay("abc", 20, width, HAlign::Right);
    TextBlock centre = Lay("abc", 20, width, HAlign::Center);
    EXPECT_NEAR(left.glyphs.front().x, 0.f, 1e-4f);
    EXPECT_NEAR(RightEdge(right), width, 1e-3f);
    // The gap on the left must equal the gap on the right.
    EXPECT_NEAR(centre.glyphs.front().x, width - RightEdge(centre), 1e-3f);
    TextBlock trailing = Lay("abc   ", 20, width, HAlign::Right);
    EXPECT_NEAR(RightEdge(trailing), width, 1e-3f) << "trailing spaces do not push the line";
}

TEST_F(Layout, RunsKeepTheirColourFaceAndSize) {
    TextBlock b = Lay("a<color=#FF0000>b</color><b>c</b><size=40>d</size>", 20, 0.f);
    ASSERT_EQ(b.glyphs.size(), 4u);
    EXPECT_EQ(b.glyphs[0].color, Colors::white);
    EXPECT_EQ(b.glyphs[1].color, Colors::red);
    EXPECT_EQ(b.glyphs[2].face, Face::Bold);
    EXPECT_EQ(b.glyphs[0].face, Face::Regular);
    EXPECT_FLOAT_EQ(b.glyphs[3].size, 40.f);
    // Size 40 is twice the 20 around it, so the line should be about twice as tall; 1.9 leaves
    // room for rounding.
    EXPECT_GT(b.height, Lay("a", 20, 0.f).height * 1.9f) << "the larger run makes the line taller";
    EXPECT_NEAR(b.glyphs[0].y, b.glyphs[3].y, 1e-4f) << "one baseline per line";
    TextBlock u = Lay("<u>ab</u>", 20, 0.f);
    ASSERT_EQ(u.bars.size(), 1u) << "one bar under the underlined run";
    // Layout y grows downward, so below means a larger y.
    EXPECT_GT(u.bars[0].y0, u.glyphs[0].y) << "below the baseline";
}

TEST(Utf8, DecodesTheGameTextsAndReplacesBrokenBytes) {
    std::vector<uint32_t> cps;
    // One character each of one, two, three and four bytes.
    DecodeUtf8("a\xC4\x9F\xE2\x82\xAC\xF0\x9F\x98\x80", cps);  // a, ğ, €, 😀
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0x11F, 0x20AC, 0x1F600}));
    // A lead byte without its continuation is replaced alone, so the y after it survives. The
    // sequence cut off at the end gives one replacement for each of its two bytes. The earlier
    // code points are gone, so each call refills the vector.
    DecodeUtf8("x\xC4y\xFFz\xE2\x82", cps);
    EXPECT_EQ(cps, (std::vector<uint32_t>{'x', 0xFFFD, 'y', 0xFFFD, 'z', 0xFFFD, 0xFFFD}));
}

// Sums a fan of triangles from the first point. The absolute value makes the winding direction
// irrelevant, but the sum is right only if the triangles do not overlap. Fewer than three points
// give 0.
float Area(const std::vector<Vector2>& poly) {
    float a = 0.f;
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        Vector2 u = poly[i] - poly[0], v = poly[i + 1] - poly[0];
        a += 0.5f * std::fabs(u.x * v.y - u.y * v.x);
    }
    return a;
}

TEST(RadialFillShape, CoversItsShareOfTheRectangle) {
    const float pi = Mathf::PI;
    const Rect r{-100, -50, 200, 100};
    std::vector<Vector2> poly;
    RadialFill(r, r.center(), pi / 2, 0.f, poly);
    EXPECT_TRUE(poly.empty());
    // A negative sweep turns clockwise. This one stops just short of a full turn, and the missing
    // sliver is well inside the tolerance.
    RadialFill(r, r.center(), pi / 2, -2.f * pi * 0.999999f, poly);
    EXPECT_NEAR(Area(poly), r.width * r.height, 1.f) << "a full turn covers it all";
    RadialFill(r, r.center(), pi / 2, -pi / 2, poly);  // from the top, a quarter clockwise
    // The rectangle is 200 by 100, so a quarter of it is 5000.
    EXPECT_NEAR(Area(poly), r.width * r.height / 4, 1.f);
    // The quarter clockwise from the top is the one where x and y are both positive, with y
    // pointing up.
    for (const Vector2& p : poly) EXPECT_TRUE(p.x >= -1e-3f && p.y >= -1e-3f) << p.x << "," << p.y;
    const Rect square{0, 0, 100, 100};
    // The sweep runs from 45 to 90 degrees and cuts off the triangle (0,0), (100,100), (0,100),
    // half of the 10000 in the square.
    RadialFill(square, {0, 0}, pi / 4, pi / 4, poly);  // from a corner, half of its quarter turn
    EXPECT_NEAR(Area(poly), 5000.f, 1.f);
}

class PngFiles : public testing_support::TestWorld {};

TEST_F(PngFiles, WrittenPixelsReadBackAndFailuresLeaveNoFile) {
    std::vector<uint8_t> px(3 * 2 * 4);
    // The 24 bytes run from 0 to 230 without repeating, so swapped channels, pixels or rows would
    // show in the comparison.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 10);
    std::string path = (dataDir / "shot.png").string();
    ASSERT_TRUE(WritePng(path, 3, 2, px));
    ashgrove::frontend_test::Picture back;
    ASSERT_TRUE(ashgrove::frontend_test::ReadPng(path, back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, px);
    // The temporary file beside the target must be gone after a successful write.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    std::string bad = (dataDir / "no-folder" / "shot.png").string();
    EXPECT_FALSE(WritePng(bad, 3, 2, px));
    EXPECT_TRUE(Log::Contains("[Screenshot] Cannot write"));
    // Three by three pixels need 36 bytes and the buffer holds 24, so the writer must refuse.
    EXPECT_FALSE(WritePng((dataDir / "short.png").string(), 3, 3, px)) << "too few pixels for the size";
    EXPECT_FALSE(std::filesystem::exists(dataDir / "short.png"));
}

}  // namespace
