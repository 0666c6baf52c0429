// Text: UTF-8 decoding, font lookup, atlas bands, measuring, line layout and alignment, skipped glyphs,
// a missing font, and labels in the draw list.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "coverage.h"
#include "engine/render/ui/draw_list.h"
#include "engine/render/ui/font_files.h"
#include "engine/render/ui/fonts.h"
#include "engine/render/ui/text_layout.h"
#include "engine/render/ui/utf8.h"
#include "support/scratch_dir.h"
#include "ui_draw_fixture.h"

namespace {

using engine::ui::Alignment;
using engine::ui::Rect;
using engine::ui_draw::GlyphAtlas;

// The default font at 32 pixels; the tests cannot run without it (Debian's fonts-dejavu-core).
const GlyphAtlas& DefaultAtlas() {
  // An empty name asks for the default font.
  const GlyphAtlas* atlas = engine::ui_draw::FontAtlas("", 32.0f);
  if (!atlas) {
    // The function returns a reference, so recording the failure is not enough: it has to stop
    // here, with the reason logged first, or it would go on to dereference null.
    ADD_FAILURE() << "the default font is missing";
    std::abort();
  }
  return *atlas;
}

// Lists the code points that received a glyph entry, in layout order. Spaces and skipped
// characters do not appear, which is what the tests below rely on.
std::u32string CodePoints(const engine::ui_draw::TextLayout& layout) {
  std::u32string out;
  for (const auto& g : layout.glyphs) out.push_back(g.codePoint);
  return out;
}

TEST(Utf8, DecodesSequencesAndReplacesMalformedBytes) {
  struct Case {
    const char* input;
    std::u32string expected;
  };
  const char32_t bad = engine::ui_draw::kReplacementCharacter;
  // Literals are split where a hex escape would swallow the next character: "\xFFb" would read as
  // one escape. A malformed run gives one replacement, not one per byte, so the two bytes of the
  // overlong form and the three of the surrogate each become a single character. A sequence cut
  // short must not eat the plain byte after it.
  const Case cases[] = {
      {"Ab", U"Ab"},
      {"caf\xC3\xA9", U"caf\u00E9"},
      {"\xE2\x82\xAC"
       "5",
       U"\u20AC5"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\xFF"
       "b",
       std::u32string{U'a', bad, U'b'}},
      {"\xC3", std::u32string{bad}},  // cut short at the end
      {"\xE2\x82"
       "x",
       std::u32string{bad, U'x'}},            // cut short before a plain byte
      {"\xC0\xAF", std::u32string{bad}},      // overlong '/'
      {"\xED\xA0\x80", std::u32string{bad}},  // a surrogate
      {"\x80"
       "z",
       std::u32string{bad, U'z'}},  // a stray continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(engine::ui_draw::DecodeUtf8(c.input), c.expected) << c.input;
}

TEST(FontFiles, NamesResolveThroughTheFontDirectoryFirst) {
  const std::filesystem::path fallback = engine::ui_draw::FindFontFile("");
  ASSERT_FALSE(fallback.empty());
  EXPECT_EQ(fallback.filename(), "DejaVuSans-Bold.ttf");
  EXPECT_EQ(engine::ui_draw::FindFontFile("DejaVuSerif").filename(), "DejaVuSerif.ttf");
  // An unknown name gives an empty path and does not fall back to the default font.
  EXPECT_TRUE(engine::ui_draw::FindFontFile("NoSuchFontAnywhere").empty());

  ScratchDir dir;
  // The scratch directory's own name goes into the font name, so that a match can hardly come from
  // an installed font.
  const std::string name = "ScratchFont-" + dir.Path().filename().string();
  std::filesystem::copy_file(fallback, dir.Path() / (name + ".ttf"));
  // The bold fallback is copied under the name of another DejaVu font. If that one is installed
  // too, the lookup has two candidates and must pick the one in the directory set below.
  std::filesystem::copy_file(fallback, dir.Path() / "DejaVuSans.ttf");
  // The last argument, 1, replaces a value that is already set.
  ASSERT_EQ(setenv("HOPSHOT_FONT_DIR", dir.Path().c_str(), 1), 0);
  EXPECT_EQ(engine::ui_draw::FindFontFile(name), dir.Path() / (name + ".ttf"));
  // A name that already ends in .ttf resolves as well, without a second extension.
  EXPECT_EQ(engine::ui_draw::FindFontFile("DejaVuSans.ttf"), dir.Path() / "DejaVuSans.ttf");
  EXPECT_NE(engine::ui_draw::FontAtlas(name, 20.0f), nullptr);
  // The environment belongs to the whole process. Left set, the variable would send later tests to
  // a scratch directory that is no longer theirs.
  unsetenv("HOPSHOT_FONT_DIR");
}

TEST(FontAtlas, SizesShareAtlasesByBandAndNeverBakeSmaller) {
  // Sizes below, inside and above the baked range, and NaN, must all give a band from 6 to 256.
  for (float px : {0.0f, 5.0f, 9.0f, 17.3f, 24.0f, 25.0f, 50.0f, 100.0f, 255.0f, 1000.0f, NAN}) {
    const int band = engine::ui_draw::AtlasPixelSize(px);
    EXPECT_GE(band, 6) << px;
    EXPECT_LE(band, 256) << px;
    // Comparisons with NaN are false, so NaN skips this block, as do the sizes that were clamped.
    if (px >= 6.0f && px <= 256.0f) {
      EXPECT_GE(static_cast<float>(band), px);
      // The band is never below the asked size, so glyphs are scaled down and not up, and it is
      // not far above either: for 50 it may be at most 62.
      EXPECT_LE(static_cast<float>(band), px * 1.2f + 2.0f) << px;
    }
  }
  const GlyphAtlas* a = engine::ui_draw::FontAtlas("", 58.5f);
  // Equal pointers show that 58.5 and 60 are served by one cached atlas and not by two equal ones.
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(engine::ui_draw::FontAtlas("", 60.0f), a);
  EXPECT_NE(engine::ui_draw::FontAtlas("", 30.0f), a);
  EXPECT_EQ(a->PixelSize(), engine::ui_draw::AtlasPixelSize(60.0f));
}

// Atlases baked side by side are the ones later asked for, each baked once, and the same as a bake on its own.
TEST(FontAtlas, PreparedAtlasesAreBakedOnceAndMatchABakeOfTheirOwn) {
  // Other tests bake atlases in the same process, so only the difference counts. The bands used
  // here must not have been baked by an earlier test, or the count would rise by less than three.
  const int before = engine::ui_draw::BakedAtlasCount();
  engine::ui_draw::PrepareAtlases({{"", 131.0f}, {"", 133.0f}, {"", 150.0f}, {"", 170.0f}, {"", 171.0f}});
  EXPECT_EQ(engine::ui_draw::BakedAtlasCount(), before + 3) << "131 and 133 share a band, as do 170 and 171";
  const GlyphAtlas* prepared = engine::ui_draw::FontAtlas("", 150.0f);
  ASSERT_NE(prepared, nullptr);
  EXPECT_EQ(engine::ui_draw::BakedAtlasCount(), before + 3) << "asking again bakes nothing";
  std::string error;
  std::ifstream in(engine::ui_draw::FindFontFile(""), std::ios::binary);
  const std::vector<std::uint8_t> font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Baked straight from the file's bytes, past the cache. It uses the prepared atlas's own pixel
  // size and not 150, since the band may be larger than the size asked for.
  const auto alone = GlyphAtlas::Bake(font, prepared->PixelSize(), error);
  ASSERT_NE(alone, nullptr) << error;
  EXPECT_EQ(alone->Coverage(), prepared->Coverage());
  engine::ui_draw::PrepareAtlases({{"", 150.0f}, {"", 131.0f}});
  EXPECT_EQ(engine::ui_draw::BakedAtlasCount(), before + 3) << "what is baked is not baked again";
}

// Bakes started ahead are waited for by whatever asks first, and a size asked for again while in flight is not
// baked twice.
TEST(FontAtlas, AtlasesStartedAheadAreKeptOnceByTheFirstThatAsks) {
  // As above, this needs two bands that no earlier test has baked.
  const int before = engine::ui_draw::BakedAtlasCount();
  engine::ui_draw::StartAtlases({{"", 201.0f}, {"", 230.0f}});
  engine::ui_draw::StartAtlases({{"", 230.0f}});  // still in flight
  const GlyphAtlas* started = engine::ui_draw::FontAtlas("", 230.0f);
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(started->PixelSize(), engine::ui_draw::AtlasPixelSize(230.0f));
  // Only 230 has been asked for by now, yet both bakes are counted: the first request takes in
  // everything that was started, not just its own size.
  EXPECT_EQ(engine::ui_draw::BakedAtlasCount(), before + 2) << "both bakes kept, neither twice";
  EXPECT_NE(engine::ui_draw::FontAtlas("", 201.0f), nullptr);
  EXPECT_EQ(engine::ui_draw::BakedAtlasCount(), before + 2);
}

TEST(FontAtlas, HoldsLatin1AndSkipsWhatTheFontLacks) {
  const GlyphAtlas& atlas = DefaultAtlas();
  // The last two characters, the euro sign and the ellipsis, lie outside Latin-1 and must be baked
  // too.
  for (char32_t c : std::u32string(U"Az09 \u00E9\u00DF\u00FC\u00D1\u00A9\u20AC\u2026"))
    EXPECT_NE(atlas.Find(c), nullptr) << static_cast<unsigned>(c);
  EXPECT_EQ(atlas.Find(U'\u4E2D'), nullptr);
  // Decoding turns malformed bytes into this character. As the atlas has no glyph for it, they
  // vanish from laid-out text instead of showing a box.
  EXPECT_EQ(atlas.Find(engine::ui_draw::kReplacementCharacter), nullptr);
  const auto* space = atlas.Find(U' ');
  ASSERT_NE(space, nullptr);
  EXPECT_GT(space->advance, 0.0f);
  // A space has an entry for its advance but an empty quad, so it can move the pen without
  // drawing.
  EXPECT_EQ(space->quadMin, space->quadMax);
  // One coverage value per pixel. The cast comes before the product so that the multiplication is
  // done in size_t.
  ASSERT_EQ(atlas.Coverage().size(), static_cast<std::size_t>(atlas.Width()) * atlas.Height());
  EXPECT_GT(atlas.Ascent(), 0.0f);
  // Descent is measured upward from the baseline and so is negative. That is why heights below are
  // ascent minus descent.
  EXPECT_LT(atlas.Descent(), 0.0f);
}

TEST(TextLayout, MeasuresLinesAndScalesWithTheFontSize) {
  const GlyphAtlas& atlas = DefaultAtlas();
  const glm::vec2 one = engine::ui_draw::MeasureText(atlas, "ab", 20.0f);
  const glm::vec2 two = engine::ui_draw::MeasureText(atlas, "abab\nab", 20.0f);
  // The atlas's metrics are in baked pixels. This factor turns them into units of the asked font
  // size.
  const float scale = 20.0f / static_cast<float>(atlas.PixelSize());
  EXPECT_GT(one.x, 0.0f);
  // The width is that of the widest line, here "abab", which is exactly two "ab" long: nothing
  // extra is added between the pairs or for the second line.
  EXPECT_NEAR(two.x, 2.0f * one.x, 1e-3f);
  EXPECT_NEAR(one.y, (atlas.Ascent() - atlas.Descent()) * scale, 1e-3f);
  // The first line takes ascent minus descent, and a further line adds one LineHeight.
  EXPECT_NEAR(two.y - one.y, atlas.LineHeight() * scale, 1e-3f);
  // The same atlas is passed for both sizes, so the result must scale exactly by 40 / 20.
  const glm::vec2 big = engine::ui_draw::MeasureText(atlas, "ab", 40.0f);
  EXPECT_NEAR(big.x, 2.0f * one.x, 1e-3f);
  EXPECT_NEAR(big.y, 2.0f * one.y, 1e-3f);
  EXPECT_EQ(engine::ui_draw::MeasureText(atlas, "", 20.0f).x, 0.0f);
}

TEST(TextLayout, AlignsTheBlockAndEachLineInTheRectangle) {
  const GlyphAtlas& atlas = DefaultAtlas();
  const Rect rect{{10, 20}, {210, 120}};  // 200 x 100
  const float fontSize = 16.0f;
  const float scale = fontSize / static_cast<float>(atlas.PixelSize());
  // Lines of different widths, so that aligning each line by itself differs from moving the whole
  // block.
  const std::string text = "Wide line\nab";
  const glm::vec2 block = engine::ui_draw::MeasureText(atlas, text, fontSize);
  const float narrow = engine::ui_draw::MeasureText(atlas, "ab", fontSize).x;
  // The nine values form a grid: a % 3 is the column and a / 3 the row, counted from the top.
  // Value 5 is the right column of the middle row.
  for (int a = 0; a < 9; ++a) {
    const auto alignment = static_cast<Alignment>(a);
    SCOPED_TRACE(a);
    const auto layout = engine::ui_draw::LayoutText(atlas, text, fontSize, alignment, rect);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_NEAR(layout.size.x, block.x, 1e-3f);
    EXPECT_NEAR(layout.size.y, block.y, 1e-3f);
    const float across = (a % 3) * 0.5f;  // left, centre, right
    // The free width is shared out by the column's fraction. The first line is the widest, so its
    // width is the block's: if it were 80 wide, centring would put its left edge at 10 + 120 * 0.5
    // = 70.
    EXPECT_NEAR(layout.lines[0].left, 10.0f + (200.0f - block.x) * across, 1e-3f);
    EXPECT_NEAR(layout.lines[1].left, 10.0f + (200.0f - narrow) * across, 1e-3f);
    EXPECT_NEAR(layout.lines[1].width, narrow, 1e-3f);
    const float top = layout.lines[0].baseline + atlas.Ascent() * scale;
    // Descent is negative, so adding it goes down from the last baseline to the block's lower
    // edge.
    const float bottom = layout.lines[1].baseline + atlas.Descent() * scale;
    switch (a / 3) {
      // y grows upward: the top row touches 120, the rectangle's maximum, and the bottom row
      // touches 20.
      case 0:
        EXPECT_NEAR(top, 120.0f, 1e-3f);
        break;
      case 1:
        EXPECT_NEAR((top + bottom) * 0.5f, 70.0f, 1e-3f);
        break;
      case 2:
        EXPECT_NEAR(bottom, 20.0f, 1e-3f);
        break;
    }
    // The first baseline has the larger y because lines run downward.
    EXPECT_NEAR(layout.lines[0].baseline - layout.lines[1].baseline, atlas.LineHeight() * scale, 1e-3f);
    // Ink stays within its line's box, give or take a side bearing.
    for (const auto& g : layout.glyphs) {
      // The first line is the wider one, so in every column its left edge is at or left of the
      // second line's and bounds the glyphs of both.
      EXPECT_GE(g.quad.min.x, layout.lines[0].left - 2.0f);
      EXPECT_LE(g.quad.max.y, top + 2.0f);
      EXPECT_GE(g.quad.min.y, bottom - 2.0f);
    }
  }
}

TEST(TextLayout, SkipsWhatTheFontLacksWithoutTakingRoom) {
  const GlyphAtlas& atlas = DefaultAtlas();
  const Rect rect{{0, 0}, {300, 50}};
  const auto plain = engine::ui_draw::LayoutText(atlas, "AB", 20.0f, Alignment::MiddleLeft, rect);
  // A Chinese character and an emoji without glyphs, a malformed byte, a carriage return and a
  // tab. The literals are split because B is a hex digit and would join the escape before it.
  for (const char* text : {"A\xE4\xB8\xAD"
                           "B",
                           "A\xF0\x9F\x98\x80"
                           "B",
                           "A\xFF"
                           "B",
                           "A\rB", "A\tB"}) {
    const auto layout = engine::ui_draw::LayoutText(atlas, text, 20.0f, Alignment::MiddleLeft, rect);
    EXPECT_EQ(CodePoints(layout), U"AB") << text;
    // The width must match too: a skipped character that still advanced the pen would leave a gap
    // between A and B.
    EXPECT_NEAR(layout.lines[0].width, plain.lines[0].width, 1e-4f) << text;
  }
  const auto spaced = engine::ui_draw::LayoutText(atlas, "\u00C9 \u00E8", 20.0f, Alignment::MiddleLeft, rect);
  EXPECT_EQ(CodePoints(spaced), U"\u00C9\u00E8");  // the space moves the pen but has no quad
  EXPECT_GT(spaced.glyphs[1].quad.min.x, spaced.glyphs[0].quad.max.x);
}

class TextDrawTest : public UiDrawTest {};

TEST_F(TextDrawTest, LabelsDrawGlyphQuadsInTheirColourAtTheScaledSize) {
  engine::ui::Canvas& canvas = MakeCanvas();
  canvas.referenceResolution = {256, 256};  // a 128-pixel screen: scale 0.5
  engine::ui::Text& label = Label("money", canvas.gameObject(), {40, 100}, {160, 60}, "1,250", 40.0f);
  label.color = {1.0f, 0.85f, 0.1f, 1.0f};
  scene.Awaken();
  const auto list = engine::ui_draw::BuildDrawList(scene);
  const auto items = engine::ui_draw::ItemsOf(list, label);
  ASSERT_EQ(items.size(), 1u);
  const auto& item = *items.front();
  ASSERT_NE(item.texture.glyphs, nullptr);
  // The atlas is chosen for the size on screen, 40 * 0.5 = 20, and not for the font size in canvas
  // units.
  EXPECT_EQ(item.texture.glyphs->PixelSize(), engine::ui_draw::AtlasPixelSize(20.0f));
  // The comma counts as a glyph as well, which makes five quads of six indices.
  EXPECT_EQ(item.indexCount, 5u * 6u);
  // On screen the rectangle is (20, 50) - (100, 80); the text sits centred in it.
  glm::vec2 lo(1e9f), hi(-1e9f);
  // Walks the item's own slice of the shared index buffer, as the vertex list may hold other
  // items.
  for (std::uint32_t i = item.firstIndex; i < item.firstIndex + item.indexCount; ++i) {
    const auto& v = list.vertices[list.indices[i]];
    EXPECT_EQ(v.color, label.color);
    lo = glm::min(lo, glm::vec2(v.position));
    hi = glm::max(hi, glm::vec2(v.position));
  }
  EXPECT_GT(lo.x, 20.0f);
  EXPECT_LT(hi.x, 100.0f);
  // 60 is the middle of 20 and 100. The slack allows for side bearings, which make the ink
  // slightly lopsided.
  EXPECT_NEAR((lo.x + hi.x) * 0.5f, 60.0f, 2.0f);
  EXPECT_GT(lo.y, 50.0f);
  EXPECT_LT(hi.y, 80.0f);
}

// The horizontal span of a label's drawn glyphs on screen.
std::pair<float, float> Span(const engine::ui_draw::DrawList& list, const engine::ui_draw::DrawItem& item) {
  // The limits start inverted so that the first vertex replaces both. An item without indices
  // would return them as they are, with lo above hi.
  float lo = 1e9f, hi = -1e9f;
  for (std::uint32_t i = item.firstIndex; i < item.firstIndex + item.indexCount; ++i) {
    lo = std::min(lo, list.vertices[list.indices[i]].position.x);
    hi = std::max(hi, list.vertices[list.indices[i]].position.x);
  }
  return {lo, hi};
}

TEST_F(TextDrawTest, ALabelThatShrinksToFitStaysInsideItsRectangle) {
  engine::ui::Canvas& canvas = MakeCanvas();
  canvas.referenceResolution = {256, 256};
  const char* notice = "GROW BIGGER TO PICK THIS UP";
  // This label and the next share text, font size and rectangle size; only shrinkToFit tells them
  // apart.
  engine::ui::Text& fitted = Label("fitted", canvas.gameObject(), {40, 100}, {160, 60}, notice, 40.0f);
  fitted.shrinkToFit = true;
  engine::ui::Text& plain = Label("plain", canvas.gameObject(), {40, 20}, {160, 60}, notice, 40.0f);
  engine::ui::Text& shortOne = Label("short", canvas.gameObject(), {40, 180}, {160, 60}, "OK", 40.0f);
  shortOne.shrinkToFit = true;
  scene.Awaken();
  const auto list = engine::ui_draw::BuildDrawList(scene);
  // On screen the rectangles run from x 20 to 100.
  const auto [lo, hi] = Span(list, *engine::ui_draw::ItemsOf(list, fitted).front());
  EXPECT_GE(lo, 20.0f - 0.5f);
  EXPECT_LE(hi, 100.0f + 0.5f);
  // The rectangle is 80 pixels wide on screen, so ink wider than 70 shows that nearly all of it is
  // used.
  EXPECT_GT(hi - lo, 70.0f) << "shrunk just enough, not more";
  const auto [plainLo, plainHi] = Span(list, *engine::ui_draw::ItemsOf(list, plain).front());
  EXPECT_GT(plainHi - plainLo, 100.0f) << "without it the line runs past both edges";
  // Shrinking works in one direction only here: the short text is not enlarged to fill the 160
  // units it is given.
  EXPECT_EQ(shortOne.FittedSize(10.0f, 160.0f), 40.0f) << "a text that fits keeps its size";
}

TEST_F(TextDrawTest, AnOutlineDrawsTheGlyphsUnderTheTextInItsColour) {
  engine::ui::Canvas& canvas = MakeCanvas();
  engine::ui::Text& label = Label("notice", canvas.gameObject(), {40, 100}, {400, 60}, "UP", 40.0f);
  label.color = {1.0f, 0.5f, 0.25f, 1.0f};
  label.outlineWidth = 3.0f;
  label.outlineColor = {0.0f, 0.0f, 0.0f, 0.8f};
  scene.Awaken();
  const auto list = engine::ui_draw::BuildDrawList(scene);
  const auto items = engine::ui_draw::ItemsOf(list, label);
  ASSERT_EQ(items.size(), 1u);
  const auto& item = *items.front();
  // Rim and text share one item, so the order of indices decides what lies on top. The count is 9
  // * 2 * 6 = 108, and the first 96 belong to the rim.
  ASSERT_EQ(item.indexCount, 9u * 2u * 6u) << "eight rim copies of the two glyphs, then the glyphs";
  const std::uint32_t rimEnd = item.firstIndex + 8u * 2u * 6u;
  for (std::uint32_t i = item.firstIndex; i < item.firstIndex + item.indexCount; ++i) {
    const glm::vec4 c = list.vertices[list.indices[i]].color;
    // The rim must come first. If any of its copies followed the glyphs, it would be painted over
    // the text.
    if (i < rimEnd) {
      EXPECT_NEAR(c.r, 0.0f, 1e-5f);
      EXPECT_NEAR(c.a, 0.8f, 1e-5f);
    } else {
      EXPECT_EQ(c, label.color);
    }
  }
}

TEST_F(TextDrawTest, AMissingFontIsLoggedOnceAndDrawsNothing) {
  engine::ui::Canvas& canvas = MakeCanvas();
  engine::ui::Text& lost = Label("lost", canvas.gameObject(), {0, 0}, {100, 40}, "Level 3");
  lost.font = "NoSuchFont-ForTheDrawTest";
  engine::ui::Text& other = Label("other", canvas.gameObject(), {0, 50}, {100, 40}, "12");
  // Two labels over three frames meet the missing font six times, which must still give a single
  // warning.
  other.font = lost.font;
  engine::ui::Text& found = Label("found", canvas.gameObject(), {0, 90}, {100, 30}, "ok");
  scene.Awaken();
  for (int frame = 0; frame < 3; ++frame) {
    const auto list = engine::ui_draw::BuildDrawList(scene);
    EXPECT_TRUE(engine::ui_draw::ItemsOf(list, lost).empty());
    EXPECT_TRUE(engine::ui_draw::ItemsOf(list, other).empty());
    // A label with a font that exists is still drawn beside the ones that fail.
    EXPECT_EQ(engine::ui_draw::ItemsOf(list, found).size(), 1u);
  }
  // The fixture clears the log before each test, so the entries counted here come from this one.
  // The font name must stay unique to it, or a warning given earlier could leave the count at
  // zero.
  int warnings = 0;
  for (const auto& entry : engine::log::Entries())
    if (entry.message.find("NoSuchFont-ForTheDrawTest") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
