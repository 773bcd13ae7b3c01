// Font loading, metrics and lazy signed-distance glyph baking into a shelf-packed atlas.
#include "platform/render/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/TextScanner.h"

#ifndef BD_FONT_DIR
// Used only when the build does not define its own font directory.
#define BD_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace platform {

// Everything behind the const Font interface, including the caches that const calls fill: kerning,
// glyphs and the atlas. None of them is locked, so keep calls on one font to one thread at a time.
struct Font::Impl {
    std::filesystem::path path;
    // stb_truetype keeps a pointer into these bytes through info, so they must not be changed or
    // freed while the font lives.
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    bool ok = false;
    float ascent = 0, descent = 0, lineGap = 0;  // font units
    float unitsPerPixelHeight = 1;               // (ascent - descent): scale = size / this
    // Font units to atlas pixels at kBasePixels, the single size at which glyphs are baked.
    float baseScale = 0;
    float advance[256] = {};  // font units, Latin-1
    std::vector<float> kern;  // ASCII pairs, font units; NaN until looked up

    std::vector<uint8_t> atlas;
    // Grows with each bitmap placed, so a holder of a copy can tell that the pixels changed.
    uint32_t version = 1;
    // Next free texel on the current shelf. Starting at 1 and leaving one texel between glyphs
    // keeps linear filtering from picking up a neighbour.
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
    bool atlasFullLogged = false;
    Glyph latin[256];
    bool baked[256] = {};
    // References into an unordered_map survive rehashing, which lets GetGlyph hand them out while
    // more glyphs are added.
    std::unordered_map<uint32_t, Glyph> others;

    float Units(uint32_t cp) const {
        if (cp < 256) return advance[cp];
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &adv, &lsb);
        return static_cast<float>(adv);
    }

    struct Bitmap {
        std::vector<uint8_t> sdf;
        int w = 0, h = 0, xoff = 0, yoff = 0;
    };

    // Thread-safe: reads the font, writes only its result.
    Bitmap Render(uint32_t cp) const {
        Bitmap b;
        unsigned char* sdf = stbtt_GetCodepointSDF(&info, baseScale, static_cast<int>(cp), kSdfPadding,
                                                   static_cast<unsigned char>(kSdfOnEdge), kSdfPerPixel, &b.w,
                                                   &b.h, &b.xoff, &b.yoff);
        // Null for a glyph without an outline, such as a space; the bitmap then stays empty.
        if (sdf) {
            b.sdf.assign(sdf, sdf + size_t(b.w) * b.h);
            stbtt_FreeSDF(sdf, nullptr);
        }
        return b;
    }

    // Copies a bitmap to the next free spot and describes it. The advance is set in every case,
    // but visible only once pixels are in the atlas, so blank or unplaced glyphs still take their
    // room in a line.
    Glyph Place(uint32_t cp, const Bitmap& b) {
        Glyph g;
        g.advance = Units(cp) * baseScale;
        if (b.sdf.empty()) return g;
        // Starts a new shelf below the tallest glyph of this one: with shelfY 1 and shelfHeight
        // 20, the next shelf begins at 22.
        if (shelfX + b.w + 1 > kAtlasSize) {
            shelfX = 1;
            shelfY += shelfHeight + 1;
            shelfHeight = 0;
        }
        // No room below: the glyph stays invisible and the error is logged once per font. A lower
        // bitmap may still fit later, as the cursor is not closed.
        if (shelfY + b.h + 1 > kAtlasSize) {
            if (!atlasFullLogged) Log::Error("Font: the glyph atlas of " + path.string() + " is full");
            atlasFullLogged = true;
            return g;
        }
        for (int row = 0; row < b.h; ++row)
            std::copy_n(&b.sdf[size_t(row) * b.w], b.w, &atlas[size_t(shelfY + row) * kAtlasSize + shelfX]);
        // The quad is relative to the pen position, in pixels at kBasePixels, so it has to be
        // scaled for other text sizes.
        g.x0 = static_cast<float>(b.xoff);
        g.y0 = static_cast<float>(b.yoff);
        g.x1 = static_cast<float>(b.xoff + b.w);
        g.y1 = static_cast<float>(b.yoff + b.h);
        g.u0 = static_cast<float>(shelfX) / kAtlasSize;
        g.v0 = static_cast<float>(shelfY) / kAtlasSize;
        g.u1 = static_cast<float>(shelfX + b.w) / kAtlasSize;
        g.v1 = static_cast<float>(shelfY + b.h) / kAtlasSize;
        g.visible = true;
        shelfX += b.w + 1;
        shelfHeight = std::max(shelfHeight, b.h);
        ++version;
        return g;
    }

    // Printable ASCII is baked together on first use, spread over a few threads (distance fields
    // are the slow part); placing them stays in code point order, so the atlas is the same every run.
    void BakeAscii() {
        asciiBaked = true;
        // Code points 32 to 126, 95 in all.
        constexpr int first = 32, count = 127 - 32;
        std::vector<Bitmap> out(count);
        std::atomic<int> next{0};
        // Each index is handed out once, so no two threads write the same slot and out, sized
        // beforehand, needs no lock.
        auto work = [&] {
            for (int i; (i = next.fetch_add(1)) < count;) out[size_t(i)] = Render(uint32_t(first + i));
        };
        // hardware_concurrency may report 0; the clamp turns that into 1, and the calling thread
        // then does all the work itself.
        unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
        work();
        // All bitmaps must be finished before placing starts, because Place changes the shared
        // shelf cursor and atlas.
        for (std::thread& t : pool) t.join();
        for (int i = 0; i < count; ++i) {
            uint32_t cp = uint32_t(first + i);
            latin[cp] = Place(cp, out[size_t(i)]);
            baked[cp] = true;
        }
    }

    Glyph Bake(uint32_t cp) { return Place(cp, Render(cp)); }
    bool asciiBaked = false;
};

// On failure ok stays false and the atlas is never allocated; metrics then return 0 and GetGlyph
// an empty glyph, so callers need no check of their own.
Font::Font(const std::filesystem::path& ttf) : impl_(std::make_unique<Impl>()) {
    Impl& f = *impl_;
    f.path = ttf;
    std::ifstream in(ttf, std::ios::binary);
    if (in) f.ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The empty test must come first, since the stb calls read the header bytes straight away.
    if (f.ttf.empty() ||
        !stbtt_InitFont(&f.info, f.ttf.data(), stbtt_GetFontOffsetForIndex(f.ttf.data(), 0))) {
        Log::Error("Font: cannot load " + ttf.string() +
                   " (install fonts-dejavu-core); text in this font will not be drawn");
        return;
    }
    f.ok = true;
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&f.info, &a, &d, &g);
    f.ascent = static_cast<float>(a);
    // stb_truetype gives descent as a negative number below the baseline; it is stored positive.
    // An ascent of 1900 and a descent of -480 make 2380 units per pixel height, so at 20 px an
    // advance of 1190 units is 10 px.
    f.descent = static_cast<float>(-d);
    f.lineGap = static_cast<float>(g);
    f.unitsPerPixelHeight = f.ascent + f.descent;
    f.baseScale = stbtt_ScaleForPixelHeight(&f.info, kBasePixels);
    for (int cp = 0; cp < 256; ++cp) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&f.info, cp, &adv, &lsb);
        f.advance[cp] = static_cast<float>(adv);
    }
    // One slot per ordered pair at left * 128 + right: 'A' (65) followed by 'V' (86) is slot 8406.
    f.kern.assign(128 * 128, std::numeric_limits<float>::quiet_NaN());
    f.atlas.assign(size_t(kAtlasSize) * kAtlasSize, 0);
}

Font::~Font() = default;

// Loaded on the first call and shared from then on.
const Font& Font::Regular() {
    static Font font(std::filesystem::path(BD_FONT_DIR) / "DejaVuSans.ttf");
    return font;
}

const Font& Font::Bold() {
    static Font font(std::filesystem::path(BD_FONT_DIR) / "DejaVuSans-Bold.ttf");
    return font;
}

bool Font::valid() const { return impl_->ok; }
const std::filesystem::path& Font::path() const { return impl_->path; }

float Font::Ascent(float px) const { return impl_->ok ? impl_->ascent * px / impl_->unitsPerPixelHeight : 0; }
float Font::Descent(float px) const {
    return impl_->ok ? impl_->descent * px / impl_->unitsPerPixelHeight : 0;
}
float Font::LineHeight(float px) const {
    const Impl& f = *impl_;
    return f.ok ? (f.ascent + f.descent + f.lineGap) * px / f.unitsPerPixelHeight : 0;
}

float Font::Advance(uint32_t cp, float px) const {
    const Impl& f = *impl_;
    if (!f.ok || cp < 32) return 0;  // control characters take no room
    // GetGlyph makes the same substitution, so measured widths match the glyphs it returns.
    if (!HasGlyph(cp)) cp = '?';
    return f.Units(cp) * px / f.unitsPerPixelHeight;
}

float Font::Kerning(uint32_t left, uint32_t right, float px) const {
    Impl& f = *impl_;
    if (!f.ok) return 0;
    float units;
    if (left < 128 && right < 128) {
        float& k = f.kern[left * 128 + right];
        // Only NaN differs from itself, so this holds just for pairs not yet looked up. Zero could
        // not mark them, being a common real result.
        if (k != k) k = static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info, int(left), int(right)));
        units = k;
    } else {
        units = static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info, int(left), int(right)));
    }
    return units * px / f.unitsPerPixelHeight;
}

// Glyph index 0 is the font's missing-glyph box. A space counts as present regardless, so it is
// never replaced by '?'.
bool Font::HasGlyph(uint32_t cp) const {
    return impl_->ok && (cp == ' ' || stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0);
}

float Font::MeasureWidth(std::string_view text, float px, bool richText) const {
    if (!impl_->ok) return 0;
    TextScanner scan(text, richText);
    float widest = 0, line = 0;
    uint32_t cp = 0, prev = 0;
    while (scan.Next(cp)) {
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            // Forgetting the previous character stops kerning from reaching across the line break.
            prev = 0;
            continue;
        }
        if (prev) line += Kerning(prev, cp, px);
        line += Advance(cp, px);
        prev = cp;
    }
    // The last line has no newline after it, so it is compared here.
    return std::max(widest, line);
}

// Bakes on demand: the first call on a loaded font bakes all printable ASCII, and others are baked
// when first asked for. This can change the atlas, so read atlasVersion() after fetching the
// glyphs to be drawn.
const Glyph& Font::GetGlyph(uint32_t cp) const {
    Impl& f = *impl_;
    static const Glyph none;
    if (!f.ok) return none;
    if (cp != ' ' && cp >= 32 && !HasGlyph(cp)) cp = '?';
    if (!f.asciiBaked) f.BakeAscii();
    if (cp < 256) {
        if (!f.baked[cp]) {
            // Control characters get an empty glyph with no advance, as in Advance.
            f.latin[cp] = cp < 32 ? Glyph{} : f.Bake(cp);
            f.baked[cp] = true;
        }
        return f.latin[cp];
    }
    auto it = f.others.find(cp);
    if (it == f.others.end()) it = f.others.emplace(cp, f.Bake(cp)).first;
    return it->second;
}

const uint8_t* Font::atlasPixels() const { return impl_->atlas.data(); }
uint32_t Font::atlasVersion() const { return impl_->version; }

}  // namespace platform
