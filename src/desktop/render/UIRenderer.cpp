/*
 * Draws the game's canvases over the finished frame as textured quads and tells the game how wide
 * its texts will be. Initialisation builds the shader, starts SDL2_ttf, uploads one unit quad and
 * installs the text measure; it must succeed before anything is rendered. Each frame then walks
 * the object tree of each canvas, parents before children, carrying opacity and zoom down and
 * turning images and labels into quads. Labels are laid out and rendered on the CPU once, then
 * kept as textures in a cache that is swept by frame number. Measuring and drawing share the same
 * font cache, so their widths agree.
 */
#include "desktop/render/UIRenderer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "desktop/render/Program.h"
#include "desktop/render/Textures.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace wr::desktop {

namespace {

// The icon sprites: a disc of the icon's colour with a white symbol.
struct Icon {
    const char* Name;
    glm::vec4 Color;
    const char* Symbol;
};
// `findIcon` takes the first row that matches, so the order counts. A colour with alpha 0 means no
// disc, and the symbol then takes the image's colour. Symbols are UTF-8 bytes; a literal is split
// where a digit follows a hex escape, which would otherwise swallow the digit.
constexpr Icon Icons[] = {
    {"magnet", {0.9f, 0.15f, 0.15f, 1}, "U"},
    {"nitro", {0.15f, 0.4f, 0.95f, 1}, "N"},
    {"score2x", {0.65f, 0.25f, 0.95f, 1}, "\xe2\x98\x85"},
    {"coins2x",
     {0.2f, 0.75f, 0.3f, 1},
     "\xc3\x97"
     "2"},
    {"shield", {0.1f, 0.75f, 0.95f, 1}, "\xe2\x97\x86"},
    {"chest", {0.6f, 0.35f, 0.12f, 1}, "\xe2\x96\xa3"},
    {"coin", {1.0f, 0.76f, 0.15f, 1}, "\xe2\x97\x8f"},
    {"key", {0.95f, 0.8f, 0.3f, 1}, "\xe2\x9a\xb7"},
    {"detail", {0.55f, 0.6f, 0.68f, 1}, "\xe2\x9a\x99"},
    {"checkbox_on", {0.3f, 0.85f, 0.45f, 1}, "\xe2\x9c\x93"},
    {"checkbox_off", {0.25f, 0.27f, 0.32f, 1}, ""},
    {"start_nitro", {0.15f, 0.4f, 0.95f, 1}, "N\xc2\xbb"},
    {"score_multiplayer", {0.65f, 0.25f, 0.95f, 1}, "\xe2\x98\x85"},
    {"random", {0.1f, 0.6f, 0.6f, 1}, "?"},
    // Car icons ("car_3"): the disc with the car's number.
    {"car_", {0.85f, 0.3f, 0.2f, 1}, ""},
    {"left", {0, 0, 0, 0}, "\xe2\x97\x80"},
    {"right", {0, 0, 0, 0}, "\xe2\x96\xb6"},
    {"pause", {0, 0, 0, 0}, "\xe2\x9d\x9a\xe2\x9d\x9a"},
    // Boosters and the mission kinds ("Icons/Quests/CollectCoins" draws as "CollectCoins").
    {"start_nitro", {0.15f, 0.4f, 0.95f, 1}, "N"},
    {"score_multiplayer", {0.65f, 0.25f, 0.95f, 1}, "\xe2\x98\x85"},
    {"random", {0.45f, 0.47f, 0.55f, 1}, "?"},
    {"mission_pack", {0.2f, 0.68f, 0.28f, 1}, "\xe2\x9c\x94"},
    {"CollectCoins", {1.0f, 0.76f, 0.15f, 1}, "\xe2\x97\x8f"},
    {"UseSingleUseItems", {0.95f, 0.55f, 0.1f, 1}, "\xe2\x9a\xa1"},
    {"OpenChests", {0.6f, 0.35f, 0.12f, 1}, "\xe2\x96\xa3"},
    {"UseKeys", {0.95f, 0.8f, 0.3f, 1}, "\xe2\x9a\xb7"},
    {"PlayGames", {0.2f, 0.68f, 0.28f, 1}, "\xe2\x96\xb6"},
    {"SpendCoins", {1.0f, 0.76f, 0.15f, 1}, "\xe2\x88\x92"},
    {"FindSingleUseInChest", {0.6f, 0.35f, 0.12f, 1}, "\xe2\x9a\xa1"},
    {"FindCoinsInChest", {0.6f, 0.35f, 0.12f, 1}, "\xe2\x97\x8f"},
    {"FindKeysInChest", {0.6f, 0.35f, 0.12f, 1}, "\xe2\x9a\xb7"},
    {"FindDetailsInChest", {0.6f, 0.35f, 0.12f, 1}, "\xe2\x9a\x99"},
    {"PurchaseSingleUse", {0.1f, 0.6f, 0.6f, 1}, "\xe2\x9a\xa1"},
    {"PurchaseChests", {0.1f, 0.6f, 0.6f, 1}, "\xe2\x96\xa3"},
    {"DriveMeters", {0.15f, 0.4f, 0.95f, 1}, "\xe2\x86\x92"},
    {"HighScore", {0.65f, 0.25f, 0.95f, 1}, "\xe2\x98\x85"},
    {"FullCircle", {0.1f, 0.75f, 0.95f, 1}, "\xe2\x86\xbb"},
    {"CollectBonuses", {0.9f, 0.3f, 0.6f, 1}, "\xe2\x9c\xa6"},
    {"Death", {0.85f, 0.15f, 0.15f, 1}, "\xe2\x9c\x96"},
    {"DestroyObstacle", {0.9f, 0.4f, 0.1f, 1}, "\xe2\x9c\xb8"},
    {"ReachScore", {0.65f, 0.25f, 0.95f, 1}, "+"},
};

// The icon of a sprite name, or of its last path part ("Icons/Bonuses/magnet" is "magnet").
const Icon* findIcon(const std::string& name) {
    // Without a slash `last` is the whole name. Both views point into `name`, which outlives them
    // here; the result points into the static table and stays valid.
    const size_t slash = name.rfind('/');
    const std::string_view last =
        slash == std::string::npos ? std::string_view(name) : std::string_view(name).substr(slash + 1);
    for (const Icon& icon : Icons)
        if (name == icon.Name || last == icon.Name)
            return &icon;
    // Tests the start of the whole name, not of its last part. The inner call ends because the
    // table has a row named exactly "car_"; without that row it would call itself forever.
    if (name.starts_with("car_"))
        return findIcon("car_");
    return nullptr;
}

std::string fontPath(bool bold) {
    // A path from the environment is taken as it is, without a check that the file exists; a wrong
    // one shows up when the font is opened.
    if (const char* custom = std::getenv(bold ? "WALLRIDE_FONT_BOLD" : "WALLRIDE_FONT"))
        return custom;
    const char* candidates[] = {bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                     : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                bold ? "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"
                                     : "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
    for (const char* path : candidates)
        if (std::filesystem::exists(path))
            return path;
    // With no candidate present the first is still returned, so that opening it fails and the log
    // names a path.
    return candidates[0];
}

struct TextTexture {
    TextureHandle Texture;
    int Width = 0, Height = 0;
    // The value of `Impl::Frame` when the text was last asked for; `SweepTexts` compares against
    // it.
    int64_t LastUsed = 0;
};

using TextKey = std::tuple<std::string, int, bool, int, uint32_t>;

// Rounds each channel to 8 bits, red in the top byte, so that colours which would render alike
// share one cache entry: 0.5 gives 128.
uint32_t packColor(glm::vec4 c) {
    auto b = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return b(c.x) << 24 | b(c.y) << 16 | b(c.z) << 8 | b(c.w);
}

SDL_Color sdlColor(glm::vec4 c) {
    auto b = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return {b(c.x), b(c.y), b(c.z), b(c.w)};
}

// The UI program's uniforms, looked up once.
struct UIUniforms {
    // OpenGL silently ignores a uniform set at location -1, so a name that is not found does no
    // harm to the others.
    GLint Rect = -1, Uv = -1, Projection = -1, Color = -1, Size = -1, Radius = -1, Shape = -1, Fill = -1,
          FillAmount = -1, Texture = -1;

    void Find(const Program& p) {
        Rect = p.Location("uRect");
        Uv = p.Location("uUv");
        Projection = p.Location("uProjection");
        Color = p.Location("uColor");
        Size = p.Location("uSize");
        Radius = p.Location("uRadius");
        Shape = p.Location("uShape");
        Fill = p.Location("uFill");
        FillAmount = p.Location("uFillAmount");
        Texture = p.Location("uTexture");
    }
};

} // namespace

struct UIRenderer::Impl {
    Program Shader;
    UIUniforms U;
    VertexArrayHandle Vao;
    BufferHandle Vbo;
    TextureHandle White;
    // Keyed by pixel size and weight. A null value records a font that could not be opened, so it
    // is not tried again for each label and frame.
    std::map<std::pair<int, bool>, TTF_Font*> Fonts;
    std::map<TextKey, TextTexture> Texts;
    bool TtfStarted = false;
    bool FontMissingLogged = false;
    bool MeasureInstalled = false;
    int64_t Frame = 0;
    glm::ivec2 Size{1};
    int Drawn = 0;

    // The measure goes first, because it holds a plain pointer to this object. The fonts must be
    // closed before TTF_Quit, which ends the library they belong to.
    ~Impl() {
        if (MeasureInstalled)
            SetTextMeasure(nullptr);
        for (auto& [key, font] : Fonts)
            if (font)
                TTF_CloseFont(font);
        if (TtfStarted)
            TTF_Quit();
    }

    TTF_Font* Font(int px, bool bold) {
        // Clamped before the key is made, so that all sizes beyond a limit share one font.
        px = std::clamp(px, 4, 400);
        auto key = std::make_pair(px, bold);
        auto found = Fonts.find(key);
        if (found != Fonts.end())
            return found->second;
        TTF_Font* f = TTF_OpenFont(fontPath(bold).c_str(), px);
        if (!f && !FontMissingLogged) {
            Log::Error(std::string("Cannot open the UI font ") + fontPath(bold) + ": " + TTF_GetError());
            FontMissingLogged = true;
        }
        Fonts.emplace(key, f);
        return f;
    }

    // Lays out and renders a text block: runs split into words, wrapped at `wrapWidth` pixels (0 = no
    // wrap), lines aligned left / centre / right inside the block.
    const TextTexture* text(const Text& label, int px, int wrapWidth, int align) {
        // The label's own alpha is left out here and applied when the quad is drawn, so a fading
        // label keeps using one texture.
        const glm::vec4 base(glm::vec3(label.Color), 1);
        // `align` is 0..2, so multiplying the width by 4 keeps the two apart in one number: width
        // 200, centred, gives 801.
        TextKey key{label.Content(), px, label.Bold, wrapWidth * 4 + align, packColor(base)};
        auto found = Texts.find(key);
        if (found != Texts.end()) {
            found->second.LastUsed = Frame;
            return &found->second;
        }
        TTF_Font* f = Font(px, label.Bold);
        // Failures are not cached as texts; the caller draws nothing and the next frame asks
        // again.
        if (!f)
            return nullptr;
        struct Piece {
            std::string Text;
            glm::vec4 Color;
            int Width = 0;
        };
        struct Line {
            std::vector<Piece> Pieces;
            int Width = 0;
        };
        std::vector<Line> lines(1);
        auto measure = [&](const std::string& s) {
            int w = 0, h = 0;
            if (!s.empty())
                TTF_SizeUTF8(f, s.c_str(), &w, &h);
            return w;
        };
        // Adds one word or one single space to the last line. A word that would pass the wrap
        // width starts a new line, unless the line is still empty: a word wider than the block is
        // not split and sticks out. At wrap width 100, a line of 90 and a word of 30 make a new
        // line.
        auto addWord = [&](const std::string& word, glm::vec4 color) {
            const int w = measure(word);
            Line& line = lines.back();
            if (wrapWidth > 0 && line.Width > 0 && line.Width + w > wrapWidth && word != " ") {
                lines.emplace_back();
            }
            // Fetched anew, because `emplace_back` may have moved the lines and left `line`
            // dangling.
            Line& target = lines.back();
            if (target.Width == 0 && word == " " && wrapWidth > 0 && lines.size() > 1)
                return; // no leading space on a wrapped line
            // Neighbours of one colour become one piece and are measured as a whole, since kerning
            // can make the joined text differ from the sum of its parts.
            if (!target.Pieces.empty() && target.Pieces.back().Color == color) {
                target.Pieces.back().Text += word;
                target.Pieces.back().Width = measure(target.Pieces.back().Text);
            } else {
                target.Pieces.push_back({word, color, w});
            }
            target.Width = 0;
            for (const Piece& p : target.Pieces)
                target.Width += p.Width;
        };
        for (const TextRun& run : label.Runs()) {
            const glm::vec4 color = run.Color ? *run.Color : base;
            // A word ends with its run, so a word made of two colours arrives in two parts and may
            // wrap between them.
            std::string word;
            // Going byte by byte is fine for UTF-8: the bytes of a multi-byte character are all
            // above 127 and cannot be mistaken for a space or a newline. "a b\nc" gives "a", a
            // space and "b", then a new line with "c".
            for (char c : run.Text) {
                if (c == '\n') {
                    if (!word.empty())
                        addWord(word, color);
                    word.clear();
                    lines.emplace_back();
                } else if (c == ' ') {
                    if (!word.empty())
                        addWord(word, color);
                    word.clear();
                    addWord(" ", color);
                } else {
                    word += c;
                }
            }
            if (!word.empty())
                addWord(word, color);
        }
        const int lineSkip = TTF_FontLineSkip(f);
        // At least one pixel, so that a block holding only newlines still gets a surface.
        int width = 1;
        for (const Line& l : lines)
            width = std::max(width, l.Width);
        const int height = std::max(1, lineSkip * int(lines.size()));
        SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!block)
            return nullptr;
        SDL_FillRect(block, nullptr, 0);
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            // In a block 100 wide a line of 60 starts at 0, 20 or 40.
            int x = align == 0 ? 0 : align == 1 ? (width - l.Width) / 2 : width - l.Width;
            for (const Piece& p : l.Pieces) {
                // Pieces of spaces alone are not rendered; they only move x on below.
                if (p.Text.find_first_not_of(' ') != std::string::npos) {
                    SDL_Surface* s = TTF_RenderUTF8_Blended(f, p.Text.c_str(), sdlColor(p.Color));
                    if (s) {
                        // Copy, not blend: pieces never overlap, and blending onto the transparent block
                        // would darken the glyph edges.
                        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                        // A fresh rectangle for each piece, because SDL_BlitSurface writes the
                        // clipped result back into it.
                        SDL_Rect at{x, int(i) * lineSkip, s->w, s->h};
                        SDL_BlitSurface(s, nullptr, block, &at);
                        SDL_FreeSurface(s);
                    }
                }
                x += p.Width;
            }
        }
        // SDL2_ttf gives ARGB; GL wants the bytes in R, G, B, A order.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(block, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(block);
        if (!rgba)
            return nullptr;
        TextTexture t;
        t.Width = rgba->w;
        t.Height = rgba->h;
        std::vector<uint8_t> pixels(size_t(t.Width * t.Height * 4));
        // Copied row by row, because a surface's pitch may be larger than its width times four.
        for (int y = 0; y < t.Height; ++y)
            std::memcpy(&pixels[size_t(y * t.Width * 4)],
                        static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, size_t(t.Width * 4));
        SDL_FreeSurface(rgba);
        t.Texture = UploadTexture(t.Width, t.Height, pixels.data(), false, false);
        t.LastUsed = Frame;
        // Map nodes do not move when others are added, so the pointer stays good until
        // `SweepTexts` erases the entry, which happens before a frame draws anything.
        return &Texts.emplace(key, std::move(t)).first->second;
    }

    // Texts not drawn for a while give their textures back.
    void SweepTexts() {
        for (auto it = Texts.begin(); it != Texts.end();) {
            // `Render` sweeps on each 60th frame, so a text goes 121 to 180 frames after its last
            // use.
            if (Frame - it->second.LastUsed > 120) {
                it = Texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Needs the program and vertex array that `Render` binds. Shapes as the callers use them: 0 a
    // rectangle with optional corner radius, 1 a disc, 2 a ring, 3 a text texture. `fill` 0 draws
    // the whole shape; `tex` 0 stands for the white pixel. The texture rectangle `uUv` is not set
    // here, so whoever changes it must put it back.
    void Quad(const Rect& r, glm::vec4 color, int shape, float radius, int fill, float fillAmount,
              GLuint tex) {
        // Nothing is sent for an invisible or empty quad, and it is not counted in `Drawn`.
        if (color.w <= 0.001f || r.Width <= 0 || r.Height <= 0)
            return;
        glUniform4f(U.Rect, r.X, r.Y, r.Width, r.Height);
        glUniform4fv(U.Color, 1, glm::value_ptr(color));
        glUniform2f(U.Size, r.Width, r.Height);
        // A radius above half the shorter side would make the corners overlap: 30 on a 100×40 box
        // becomes 20.
        glUniform1f(U.Radius, std::min(radius, std::min(r.Width, r.Height) * 0.5f));
        glUniform1i(U.Shape, shape);
        glUniform1i(U.Fill, fill);
        glUniform1f(U.FillAmount, fillAmount);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : White.Id());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++Drawn;
    }

    // A text bent by a mesh modifier is drawn in upright strips of about this many pixels, at most
    // MaxBentStrips of them, each moved by the modifier.
    static constexpr float BentStripPixels = 2;
    static constexpr int MaxBentStrips = 256;

    // `grow` scales the drawn text without rendering it again at another size. A `bend` gets the text's
    // mesh with `pivot` (pixels) as its origin and `unit` pixels a canvas unit.
    void DrawText(const Text& label, const Rect& r, float scale, float alpha, float grow = 1,
                  TextMeshModifier* bend = nullptr, glm::vec2 pivot = {}, float unit = 1) {
        if (label.Content().empty())
            return;
        // `grow` is left out of the size, so a panel that opens stretches one texture instead of
        // rendering the text anew at each step. Size 24 at scale 1.5 gives 36 pixels.
        const int px = int(std::lround(label.FontSize * scale));
        // The alignments count row by row from the top left: 5 is column 2, row 1, so right and
        // middle.
        const int column = int(label.Alignment) % 3;
        const int row = int(label.Alignment) / 3;
        // `r` already includes `grow` while the layout is done without it, so the wrap width is
        // divided back. `Walk` only multiplies in factors above zero, so the division is sound.
        const TextTexture* t = text(label, px, label.Wrap ? int(r.Width / grow) : 0, column);
        if (!t)
            return;
        const float width = float(t->Width) * grow, height = float(t->Height) * grow;
        float x = r.X, y = r.Y;
        if (column == 1)
            x += (r.Width - width) * 0.5f;
        else if (column == 2)
            x += r.Width - width;
        if (row == 1)
            y += (r.Height - height) * 0.5f;
        else if (row == 2)
            y += r.Height - height;
        if (!bend || unit <= 0) {
            // Whole pixels keep the linear filter from blurring the glyphs. The colours are
            // already in the texture, so only alpha is passed.
            Quad({std::round(x), std::round(y), width, height}, glm::vec4(1, 1, 1, alpha), 3, 0, 0, 1,
                 t->Texture.Id());
            return;
        }
        // The middle of each strip's top edge goes through the modifier; the strip follows it up or down.
        const int strips = std::clamp(int(width / BentStripPixels), 1, MaxBentStrips);
        std::array<glm::vec2, MaxBentStrips> tops, flat;
        for (int i = 0; i < strips; ++i)
            flat[size_t(i)] =
                glm::vec2(x + width * (float(i) + 0.5f) / float(strips) - pivot.x, pivot.y - y) / unit;
        tops = flat;
        bend->ModifyMesh(std::span<glm::vec2>(tops.data(), size_t(strips)));
        for (int i = 0; i < strips; ++i) {
            // The end of one strip and the start of the next come from the same expression, so
            // after rounding they meet without a gap or an overlap.
            const float from = std::round(x + width * float(i) / float(strips));
            const float to = std::round(x + width * float(i + 1) / float(strips));
            // Only the vertical move is used; a change the modifier makes to x has no effect.
            const float rise = (tops[size_t(i)].y - flat[size_t(i)].y) * unit;
            glUniform4f(U.Uv, float(i) / float(strips), 0, 1.0f / float(strips), 1);
            Quad({from, y - rise, to - from, height}, glm::vec4(1, 1, 1, alpha), 3, 0, 0, 1, t->Texture.Id());
        }
        // Back to the whole texture, which the quads that follow rely on.
        glUniform4f(U.Uv, 0, 0, 1, 1);
    }

    void DrawImage(const Image& image, const Rect& r, float scale, glm::vec4 tint, float grow) {
        const std::string& sprite = image.ActiveSprite();
        int fill = 0;
        if (image.Type == Image::ImageType::Filled)
            fill = image.Fill == Image::FillMethod::Horizontal ? 1
                   : image.Fill == Image::FillMethod::Vertical ? 2
                                                               : 3;
        const float amount = std::clamp(image.FillAmount, 0.0f, 1.0f);
        glm::vec4 color = image.Color * tint;
        // Icons come first, so a sprite name that matches the table does not reach the plain
        // shapes below.
        if (const Icon* icon = findIcon(sprite)) {
            if (icon->Color.w > 0)
                Quad(r, icon->Color * color, 1, 0, fill, amount, 0);
            // The symbol goes through the same text path and cache as a label. "car_3" shows as
            // "#3"; a row with an empty symbol draws just its disc, as `DrawText` returns at once
            // for empty content.
            Text glyph;
            glyph.SetContent(std::string_view(icon->Name) == "car_" ? "#" + sprite.substr(4)
                                                                    : std::string(icon->Symbol));
            glyph.Color = icon->Color.w > 0 ? glm::vec4(1) : color;
            glyph.Bold = true;
            glyph.Wrap = false;
            // Back to canvas units, because `DrawText` multiplies by `scale` again. An icon of 128
            // pixels at scale 2 gives 128 / 2 × 0.55 = 35.2, rendered at 70 pixels.
            glyph.FontSize = std::min(r.Width, r.Height) / (scale * grow) * 0.55f;
            DrawText(glyph, r, scale, glyph.Color.w * color.w, grow);
            return;
        }
        if (sprite == "backdrop") {
            // A glow that fades from the image's colour at its top to nothing at its bottom, in strips.
            constexpr int strips = 24;
            for (int i = 0; i < strips; ++i) {
                const float from = std::round(r.Y + r.Height * float(i) / float(strips));
                const float to = std::round(r.Y + r.Height * float(i + 1) / float(strips));
                // The fade is taken at the middle of each strip: about 0.98 in the first and 0.02
                // in the last.
                const float fade = 1.0f - (float(i) + 0.5f) / float(strips);
                Quad({r.X, from, r.Width, to - from}, glm::vec4(glm::vec3(color), color.w * fade), 0, 0, 0, 1,
                     0);
            }
            return;
        }
        int shape = 0;
        float radius = image.CornerRadius * scale * grow;
        if (sprite == "circle")
            shape = 1;
        else if (sprite == "ring")
            shape = 2;
        else if (sprite == "rounded" && radius <= 0)
            radius = std::min(r.Width, r.Height) * 0.25f;
        // A control that can no longer be used: its shape in grey.
        if (sprite == "button_disabled")
            color = glm::vec4(0.3f, 0.31f, 0.35f, color.w);
        Quad(r, color, shape, radius, fill, amount, 0);
    }

    // Screen point = Offset + point × Factor: the local scales of the UI objects above (an opening
    // panel grows about its pivot), applied to everything below them.
    struct Zoom {
        glm::vec2 Offset{0, 0};
        float Factor = 1;
        glm::vec2 Map(glm::vec2 p) const { return Offset + p * Factor; }
    };

    // Draws one object and then its children, so children lie over their parent and later siblings
    // over earlier ones. `zoom` is a copy: a change here reaches the objects below but not the
    // siblings. An object without a RectTransform draws nothing itself, yet its children are still
    // visited.
    void Walk(GameObject& o, float scale, float parentAlpha, Zoom zoom) {
        if (!o.ActiveSelf() || o.IsDestroying())
            return;
        float alpha = parentAlpha;
        // Group opacities multiply on the way down, and each is at most 1, so a child cannot be
        // more opaque than the groups above it allow.
        if (auto* group = o.GetComponent<CanvasGroup>(); group && group->Enabled())
            alpha *= std::clamp(group->Alpha, 0.0f, 1.0f);
        if (alpha <= 0.001f)
            return;
        if (auto* rt = o.GetComponent<RectTransform>()) {
            const Rect c = rt->CanvasRect();
            const float grow = o.GetTransform().LocalScale().x;
            // Only the x scale counts, for both axes. A scale of zero or less is passed over and
            // the object is drawn at its parent's zoom.
            if (grow != 1 && grow > 0) {
                const glm::vec2 pivot =
                    zoom.Map(glm::vec2(c.X, c.Y) * scale + rt->Pivot * glm::vec2(c.Width, c.Height) * scale);
                // Scaling about the pivot, p' = pivot + (p - pivot) × grow, folded into the zoom
                // from above. With pivot 100, grow 0.5 and no zoom before, the offset is 50 and
                // the factor 0.5, so point 100 stays at 50 + 50 = 100.
                zoom = Zoom{pivot * (1 - grow) + zoom.Offset * grow, zoom.Factor * grow};
            }
            const glm::vec2 at = zoom.Map(glm::vec2(c.X, c.Y) * scale);
            const float unit = scale * zoom.Factor;
            const Rect r{at.x, at.y, c.Width * unit, c.Height * unit};
            glm::vec4 tint(1, 1, 1, alpha);
            // The tint covers the button's own image and the alpha of its own label; children get
            // only `alpha`. Being disabled takes precedence over being held.
            if (auto* button = o.GetComponent<Button>()) {
                if (!button->IsInteractable())
                    tint *= button->DisabledTint;
                else if (button->IsHeld())
                    tint *= glm::vec4(0.75f, 0.75f, 0.75f, 1);
            }
            if (auto* image = o.GetComponent<Image>(); image && image->Enabled())
                DrawImage(*image, r, scale, tint, zoom.Factor);
            if (auto* label = o.GetComponent<Text>(); label && label->Enabled()) {
                TextMeshModifier* bend = o.GetComponent<TextMeshModifier>();
                // The modifier is found by its interface, so its enabled flag has to be reached
                // through Component. A disabled one leaves the text straight.
                if (auto* component = dynamic_cast<Component*>(bend); component && !component->Enabled())
                    bend = nullptr;
                const glm::vec2 pivot(r.X + rt->Pivot.x * r.Width, r.Y + rt->Pivot.y * r.Height);
                DrawText(*label, r, scale, label->Color.w * tint.w, zoom.Factor, bend, pivot, unit);
            }
        }
        for (Transform* child : o.GetTransform().Children())
            Walk(child->Object(), scale, alpha, zoom);
    }
};

UIRenderer::UIRenderer() : impl(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, because the unique_ptr needs the full type to delete it.
UIRenderer::~UIRenderer() = default;

// Needs a current OpenGL context. On failure `error` says which part failed; the flags in Impl are
// set only after their step, so the destructor undoes just what was done.
bool UIRenderer::Init(std::string& error) {
    if (!impl->Shader.Build("", "ui.vert.glsl", "ui.frag.glsl", error)) {
        error = "UI shader: " + error;
        return false;
    }
    impl->U.Find(impl->Shader);
    if (TTF_Init() != 0) {
        error = std::string("cannot start SDL2_ttf: ") + TTF_GetError();
        return false;
    }
    impl->TtfStarted = true;
    // The unit square in triangle-strip order; `uRect` places and sizes it for each quad.
    const float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    impl->Vao = VertexArrayHandle::Create();
    glBindVertexArray(impl->Vao.Id());
    impl->Vbo = BufferHandle::Create();
    glBindBuffer(GL_ARRAY_BUFFER, impl->Vbo.Id());
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    impl->White = UploadTexture(1, 1, white, false, false);
    // The game lays texts out by the widths this font draws them at: the pixel size drawText uses, back
    // in canvas units.
    SetTextMeasure([impl = impl.get()](const Text& text, std::string_view content) {
        // Without a canvas one unit counts as one pixel. At font size 20 and scale 1.5 the text is
        // measured at 30 pixels, and a result of 90 pixels is returned as 60 units.
        const RectTransform* rect = text.GetComponent<RectTransform>();
        const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
        const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
        TTF_Font* f = impl->Font(int(std::lround(text.FontSize * scale)), text.Bold);
        int w = 0, h = 0;
        // A string_view need not end in a zero byte, which TTF_SizeUTF8 requires, so the content
        // is copied.
        const std::string s(content);
        if (!f || s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0 || scale <= 0)
            return 0.0f;
        return float(w) / scale;
    });
    impl->MeasureInstalled = true;
    return true;
}

// Draws all canvases for a target of `size` pixels and returns the number of quads drawn.
// Afterwards blending, depth test and face culling are off, so the next 3D pass has to turn on
// what it needs.
int UIRenderer::Render(glm::ivec2 size) {
    impl->Size = size;
    impl->Drawn = 0;
    // Counted before the check for canvases, so that unused texts are released even while no
    // canvas is shown.
    if (++impl->Frame % 60 == 0)
        impl->SweepTexts();
    std::vector<Canvas*> canvases = Canvas::All();
    if (canvases.empty())
        return 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: under a half-transparent
    // quad it becomes 0.5 + 1 × 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    impl->Shader.Use();
    // Bottom is the height and top is 0, so coordinates are pixels from the top left with y
    // pointing down, as the rectangles are.
    const glm::mat4 projection = glm::ortho(0.0f, float(size.x), float(size.y), 0.0f, -1.0f, 1.0f);
    glUniformMatrix4fv(impl->U.Projection, 1, GL_FALSE, glm::value_ptr(projection));
    glUniform1i(impl->U.Texture, 0);
    glUniform4f(impl->U.Uv, 0, 0, 1, 1);
    // Unit 0 is the one the sampler reads, and the binds in `Quad` and in text uploads go to
    // whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(impl->Vao.Id());
    for (Canvas* canvas : canvases)
        impl->Walk(canvas->Object(), canvas->ScaleFactor(), 1.0f, {});
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return impl->Drawn;
}

} // namespace wr::desktop
