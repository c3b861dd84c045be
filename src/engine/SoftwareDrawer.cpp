#include "engine/SoftwareDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/FrameTarget.h"
#include "engine/SdlColor.h"
#include "engine/Texture.h"

namespace engine {

bool SoftwareDrawer::On() const { return !plainDrawing && target.Surface() && !target.Scaled(); }

void SoftwareDrawer::SetPlain(bool plain) {
    scaled.Flush();
    plainDrawing = plain;
    copies.Drop(true);
}

bool SoftwareDrawer::Upright(Texture& texture, const SDL_Rect& src, const SDL_FRect& dst, int flip, Color color,
                             const SDL_FRect& bounds) {
    scaled.Flush();
    if (!On()) return false;
    SDL_Surface* surface = target.Surface();
    SDL_Renderer* renderer = target.Renderer();
    const int width = target.Width(), height = target.Height();
    // The whole pixels the plain way covers (ScreenSpans::Snap).
    const int x0 = static_cast<int>(std::round(static_cast<double>(dst.x)));
    const int x1 = static_cast<int>(std::round(static_cast<double>(dst.x) + dst.w));
    const int y0 = static_cast<int>(std::round(static_cast<double>(dst.y)));
    const int y1 = static_cast<int>(std::round(static_cast<double>(dst.y) + dst.h));
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return false;
    const SDL_Color c = SdlColor::Of(color);
    const bool tinted = SdlColor::Tinted(color);
    if (!tinted && flip == SDL_FLIP_NONE && w == src.w && h == src.h) return false;  // a straight copy already
    if (static_cast<int64_t>(w) * h * 2 > static_cast<int64_t>(width) * height * 3) return false;
    // The copy's pixels, kept once the last frame drew it too (a copy that changes every frame is never kept), else
    // scaled straight into the screen for this draw alone: the same pixels either way, so what a frame shows does
    // not depend on the frames drawn before it. Blended (or, opaque, copied) row by row into the screen.
    const PreparedCopies::Key key = copies.MakeKey(texture, src, w, h, flip, color);
    const PreparedCopies::Copy* kept = copies.Kept(texture, key);
    const int left = std::max({x0, static_cast<int>(bounds.x), 0});
    const int right = std::min({x1, static_cast<int>(bounds.x + bounds.w), width});
    const int top = std::max({y0, static_cast<int>(bounds.y), 0});
    const int bottom = std::min({y1, static_cast<int>(bounds.y + bounds.h), height});
    const uint32_t* pixels = kept ? kept->pixels.data() : nullptr;
    if (!kept) {
        SpanScaler::Source from;
        SpanScaler::Style style;
        if (copies.ScalerSource(texture, key, from, style)) {
            if (right <= left || bottom <= top) return true;
            SDL_RenderFlush(renderer);
            scaler.Draw(from, {x0, y0, x1, y1}, {left, top, right, bottom}, style,
                        {static_cast<uint32_t*>(surface->pixels), surface->pitch / 4});
            return true;
        }
        pixels = copies.ForOneDraw(texture, key);
        if (!pixels) return false;
    }
    if (right <= left || bottom <= top) return true;
    SDL_RenderFlush(renderer);
    const bool opaque = texture.IsOpaque() && c.a == 255;
    const int stride = w + 2;  // inside a one-pixel clear border
    auto* screen = static_cast<uint8_t*>(surface->pixels);
    if (kept && kept->uniform && (kept->uniformColour >> 24) == 0) return true;  // blending clear leaves the screen
    if (kept && kept->uniform && (kept->uniformColour >> 24) == 0xffu) {
        // Blending an opaque pixel writes it: the copy's one colour filled in.
        for (int y = top; y < bottom; ++y) {
            auto* to = reinterpret_cast<uint32_t*>(screen + static_cast<ptrdiff_t>(y) * surface->pitch) + left;
            std::fill_n(to, right - left, kept->uniformColour);
        }
        return true;
    }
    for (int y = top; y < bottom; ++y) {
        const uint32_t* from = pixels + static_cast<ptrdiff_t>(y - y0 + 1) * stride + 1 + (left - x0);
        auto* to = reinterpret_cast<uint32_t*>(screen + static_cast<ptrdiff_t>(y) * surface->pitch) + left;
        if (opaque) {
            std::memcpy(to, from, static_cast<size_t>(right - left) * 4);
        } else {
            SpanScaler::BlendRow(from, to, right - left);
        }
    }
    return true;
}

bool SoftwareDrawer::Tiled(Texture& texture, const SDL_Rect& src, const SDL_FRect& dst, Color color,
                           const SDL_FRect& bounds) {
    scaled.Flush();
    if (!On()) return false;
    const int width = target.Width(), height = target.Height();
    const double kx = static_cast<double>(dst.w) / src.w, ky = static_cast<double>(dst.h) / src.h;
    const bool tinted = SdlColor::Tinted(color);
    if (std::fabs(kx - 1.0) < 0.01 && std::fabs(ky - 1.0) < 0.01 && !tinted) return false;  // a straight copy
    // Tiles of about tileScreenPixels on the screen, each prepared with one more source pixel on every side (so
    // its smooth edges blend with its neighbours' pixels, as one copy would) and drawn without that margin.
    constexpr double tileScreenPixels = 384.0;
    const int tileWidth = std::max(1, static_cast<int>(std::ceil(tileScreenPixels / kx)));
    const int tileHeight = std::max(1, static_cast<int>(std::ceil(tileScreenPixels / ky)));
    // A tile with its margin must be small enough to prepare (a picture of a few huge pixels is drawn plainly).
    if ((tileWidth + 2) * kx * (tileHeight + 2) * ky * 2.0 > static_cast<double>(width) * height * 3.0) return false;
    const double left = std::max<double>(bounds.x, dst.x), right = std::min<double>(bounds.x + bounds.w, dst.x + dst.w);
    const double top = std::max<double>(bounds.y, dst.y), bottom = std::min<double>(bounds.y + bounds.h, dst.y + dst.h);
    if (right <= left || bottom <= top) return true;
    const int firstColumn = static_cast<int>(std::floor((left - dst.x) / kx)) / tileWidth;
    const int lastColumn = std::min(src.w - 1, static_cast<int>(std::floor((right - dst.x) / kx))) / tileWidth;
    const int firstRow = static_cast<int>(std::floor((top - dst.y) / ky)) / tileHeight;
    const int lastRow = std::min(src.h - 1, static_cast<int>(std::floor((bottom - dst.y) / ky))) / tileHeight;
    auto edge = [](double start, double scale, int offset) { return static_cast<float>(std::round(start + offset * scale)); };
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y0 = row * tileHeight, y1 = std::min(src.h, y0 + tileHeight);
        const int ey0 = std::max(0, y0 - 1), ey1 = std::min(src.h, y1 + 1);
        const float tileTop = std::max(edge(dst.y, ky, y0), bounds.y);
        const float tileBottom = std::min(edge(dst.y, ky, y1), bounds.y + bounds.h);
        if (tileBottom <= tileTop) continue;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int x0 = column * tileWidth, x1 = std::min(src.w, x0 + tileWidth);
            const int ex0 = std::max(0, x0 - 1), ex1 = std::min(src.w, x1 + 1);
            const float tileLeft = std::max(edge(dst.x, kx, x0), bounds.x);
            const float tileRight = std::min(edge(dst.x, kx, x1), bounds.x + bounds.w);
            if (tileRight <= tileLeft) continue;
            const SDL_Rect part{src.x + ex0, src.y + ey0, ex1 - ex0, ey1 - ey0};
            const SDL_FRect to{static_cast<float>(dst.x + ex0 * kx), static_cast<float>(dst.y + ey0 * ky),
                               static_cast<float>((ex1 - ex0) * kx), static_cast<float>((ey1 - ey0) * ky)};
            const SDL_FRect shown{tileLeft, tileTop, tileRight - tileLeft, tileBottom - tileTop};
            Upright(texture, part, to, SDL_FLIP_NONE, color, shown);
        }
    }
    return true;
}

bool SoftwareDrawer::Scaled(Texture& texture, const SDL_Rect& src, const SDL_FRect& dst, int flip, Color color,
                            const SDL_FRect& bounds) {
    if (!On()) return false;
    SDL_Renderer* renderer = target.Renderer();
    const int width = target.Width(), height = target.Height();
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > texture.Width() ||
        src.y + src.h > texture.Height()) {
        return false;
    }
    int pitch = 0;
    const uint32_t* pixels = texture.RendererPixels(renderer, target.RendererId(), target.SmoothFiltering(), pitch);
    if (!pixels) return false;
    // The whole pixels the plain way covers (ScreenSpans::Snap), cut to the bounds and the screen.
    const SpanScaler::Box to{static_cast<int>(std::round(static_cast<double>(dst.x))),
                             static_cast<int>(std::round(static_cast<double>(dst.y))),
                             static_cast<int>(std::round(static_cast<double>(dst.x) + dst.w)),
                             static_cast<int>(std::round(static_cast<double>(dst.y) + dst.h))};
    const SpanScaler::Box clip{std::max(0, static_cast<int>(bounds.x)), std::max(0, static_cast<int>(bounds.y)),
                               std::min(width, static_cast<int>(bounds.x + bounds.w)),
                               std::min(height, static_cast<int>(bounds.y + bounds.h))};
    SpanScaler::Style style;
    style.flipX = (flip & SDL_FLIP_HORIZONTAL) != 0;
    style.flipY = (flip & SDL_FLIP_VERTICAL) != 0;
    style.smooth = target.SmoothFiltering() && texture.filterMode == Texture::FilterMode::Bilinear;
    style.rgba = SdlColor::Rgba(color);
    style.opaque = texture.IsOpaque();
    scaled.Hold({{pixels, pitch, src.x, src.y, src.w, src.h}, to, clip, style, texture.Serial(), texture.Version()});
    return true;
}

bool SoftwareDrawer::Turned(Texture& texture, const SDL_Rect& src, const double xs[4], const double ys[4], Color color,
                          const SDL_FRect& bounds) {
    scaled.Flush();
    if (!On()) return false;
    SDL_Surface* surface = target.Surface();
    SDL_Renderer* renderer = target.Renderer();
    const int width = target.Width(), height = target.Height();
    const double lx = std::hypot(xs[1] - xs[0], ys[1] - ys[0]), ly = std::hypot(xs[0] - xs[3], ys[0] - ys[3]);
    const int w = static_cast<int>(std::lround(lx)), h = static_cast<int>(std::lround(ly));
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > static_cast<int64_t>(width) * height) return false;
    const PreparedCopies::Key key = copies.MakeKey(texture, src, w, h, 0, color);
    PreparedCopies::Copy* kept = nullptr;
    const uint32_t* pixels = copies.Pixels(texture, key, &kept);
    if (!pixels) return false;
    const int32_t* reach = kept ? copies.Reach(*kept) : nullptr;  // a copy made for this draw alone goes without
    const int stride = w + 2;

    // A screen point q lands on the copy at u = (q - topLeft) . across, v = (q - topLeft) . down (copy pixels),
    // the copy's pixel centres at whole numbers + 0.5; the corners give the mirroring as well as the turn.
    const double ux = (xs[1] - xs[0]) / lx * (w / lx), uy = (ys[1] - ys[0]) / lx * (w / lx);
    const double vx = (xs[0] - xs[3]) / ly * (h / ly), vy = (ys[0] - ys[3]) / ly * (h / ly);
    const int left = std::max(static_cast<int>(std::floor(*std::min_element(xs, xs + 4))), static_cast<int>(bounds.x));
    const int right = std::min(static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))), static_cast<int>(bounds.x + bounds.w));
    const int top = std::max(static_cast<int>(std::floor(*std::min_element(ys, ys + 4))), static_cast<int>(bounds.y));
    const int bottom = std::min(static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))), static_cast<int>(bounds.y + bounds.h));
    if (right <= left || bottom <= top) return true;
    SDL_RenderFlush(renderer);
    auto* screen = static_cast<uint8_t*>(surface->pixels);
    constexpr double one = 65536.0;
    const int64_t dsu = static_cast<int64_t>(ux * one), dsv = static_cast<int64_t>(vx * one);
    for (int y = top; y < bottom; ++y) {
        const double qy = y + 0.5 - ys[3];
        // Sample position (in the bordered copy, pixel centres at whole numbers) along the row: s = s0 + x * ds.
        const double su0 = (left + 0.5 - xs[3]) * ux + qy * uy + 0.5, sv0 = (left + 0.5 - xs[3]) * vx + qy * vy + 0.5;
        // Columns whose sample lies inside the bordered copy (0 < s < size - 1 on both axes).
        double from = 0.0, to = right - left;
        auto limit = [&](double s0, double ds, double size) {
            const double lo = 0.0, hi = size - 1.0;
            if (std::fabs(ds) < 1e-12) {
                if (s0 <= lo || s0 >= hi) to = -1.0;
                return;
            }
            double a = (lo - s0) / ds, b = (hi - s0) / ds;
            if (a > b) std::swap(a, b);
            from = std::max(from, a);
            to = std::min(to, b);
        };
        limit(su0, ux, w + 2.0);
        limit(sv0, vx, h + 2.0);
        int first = static_cast<int>(std::ceil(from)), last = std::min(static_cast<int>(std::floor(to)), right - left - 1);
        if (last < first) continue;
        // Samples in 16.16 fixed point, stepped along the row. The run's ends move in to samples whose four pixels
        // lie in the copy (the steps may stray a little past its edge) and, for a kept copy, touch its reach (a
        // round picture turned leaves the corners of its square out); then no sample in between needs a check.
        const int64_t suFirst = static_cast<int64_t>((su0 + first * ux) * one);
        const int64_t svFirst = static_cast<int64_t>((sv0 + first * vx) * one);
        const int firstColumn = first;
        auto touches = [&](int x) {
            const int64_t iu = (suFirst + (x - firstColumn) * dsu) >> 16, iv = (svFirst + (x - firstColumn) * dsv) >> 16;
            if (iu < 0 || iu > w || iv < 0 || iv > h) return false;
            return !reach || (iu + 1 >= reach[iv * 2] && iu <= reach[iv * 2 + 1]);
        };
        while (first <= last && !touches(first)) ++first;
        while (last >= first && !touches(last)) --last;
        if (last < first) continue;
        auto* row = reinterpret_cast<uint32_t*>(screen + static_cast<ptrdiff_t>(y) * surface->pitch) + left;
        SpanScaler::BlendTurnedRow(pixels, stride, suFirst + (first - firstColumn) * dsu,
                                   svFirst + (first - firstColumn) * dsv, dsu, dsv, last - first + 1, row + first);
    }
    return true;
}

bool SoftwareDrawer::Wedge(Texture& texture, const Rect& source, const Vector2 corners[4], const DrawVertex* vertices,
                           int count, Color color, const SDL_FRect& bounds) {
    scaled.Flush();
    if (!On()) return false;
    SDL_Surface* surface = target.Surface();
    SDL_Renderer* renderer = target.Renderer();
    const int width = target.Width(), height = target.Height();
    constexpr float slack = 1e-3f;
    const float left = corners[0].x, right = corners[1].x, low = corners[0].y, high = corners[3].y;
    const bool upright = std::fabs(corners[1].y - low) < slack && std::fabs(corners[3].x - left) < slack &&
                         std::fabs(corners[2].x - right) < slack && std::fabs(corners[2].y - high) < slack;
    auto toSdlY = [&](float y) { return static_cast<float>(height) - y; };
    if (!upright || right <= left || high <= low) return false;  // turned or flipped: triangles
    // The whole pixels the quad covers (as Upright), its upright copy at that size.
    const int x0 = static_cast<int>(std::round(left)), x1 = static_cast<int>(std::round(right));
    const int y0 = static_cast<int>(std::round(toSdlY(high))), y1 = static_cast<int>(std::round(toSdlY(low)));
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > static_cast<int64_t>(width) * height) return false;
    const SDL_Rect src{static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
                       static_cast<int>(std::lround(source.width)), static_cast<int>(std::lround(source.height))};
    target.ResolveClear(false);
    const uint32_t* pixels = copies.Pixels(texture, copies.MakeKey(texture, src, w, h, 0, color));
    if (!pixels) return false;
    // The wedge in SDL's frame: from the centre, the first outer vertex's ray turned through the fan's angle (the
    // sum of its triangles' signed angles) to the last one's.
    const double cx = vertices[0].position.x, cy = toSdlY(vertices[0].position.y);
    auto ray = [&](int i) { return std::pair<double, double>{vertices[i].position.x - cx, toSdlY(vertices[i].position.y) - cy}; };
    double turn = 0.0;
    for (int i = 0; i + 2 < count; i += 3) {
        const auto [ax, ay] = ray(i + 1);
        const auto [bx, by] = ray(i + 2);
        turn += std::atan2(ax * by - ay * bx, ax * bx + ay * by);
    }
    const double sense = turn < 0.0 ? -1.0 : 1.0, angle = std::fabs(turn);
    const bool whole = angle >= 2.0 * M_PI - 1e-4;
    const auto [sx, sy] = ray(1);
    const auto [ex, ey] = ray(count - 1);
    const int rowFrom = std::max({y0, static_cast<int>(bounds.y), 0});
    const int rowTo = std::min({y1, static_cast<int>(bounds.y + bounds.h), height});
    const int columnFrom = std::max({x0, static_cast<int>(bounds.x), 0});
    const int columnTo = std::min({x1, static_cast<int>(bounds.x + bounds.w), width});
    if (rowTo <= rowFrom || columnTo <= columnFrom) return true;
    SDL_RenderFlush(renderer);
    const int stride = w + 2;  // the copy's pixels sit inside a one-pixel clear border
    auto* screen = static_cast<uint8_t*>(surface->pixels);
    for (int y = rowFrom; y < rowTo; ++y) {
        const double py = y + 0.5 - cy;
        // The columns whose centre lies on the wedge's side of a ray (dx, dy): a + b * (x + 0.5 - cx) >= 0.
        auto side = [&](double dx, double dy, double flipSign, int& from, int& to) {
            const double a = flipSign * sense * dx * py, b = -flipSign * sense * dy;
            from = columnFrom;
            to = columnTo;
            if (std::fabs(b) < 1e-9) {
                if (a < 0.0) to = from;
                return;
            }
            // The column (as a position) where the side changes, kept near the row.
            const double edge = std::clamp(-a / b + cx - 0.5, columnFrom - 1.0, columnTo + 1.0);
            if (b > 0.0) {
                from = std::max(from, static_cast<int>(std::ceil(edge)));
            } else {
                to = std::min(to, static_cast<int>(std::floor(edge)) + 1);
            }
            to = std::max(to, from);
        };
        int spans[2][2] = {{columnFrom, columnTo}, {0, 0}};
        int spanCount = 1;
        if (!whole) {
            int sFrom, sTo, eFrom, eTo;
            side(sx, sy, 1.0, sFrom, sTo);   // past the first ray in the fan's sense
            side(ex, ey, -1.0, eFrom, eTo);  // not yet past the last one
            if (angle <= M_PI) {
                spans[0][0] = std::max(sFrom, eFrom);
                spans[0][1] = std::min(sTo, eTo);
            } else {
                spans[0][0] = sFrom;
                spans[0][1] = sTo;
                spans[1][0] = eFrom;
                spans[1][1] = eTo;
                spanCount = 2;
                if (sFrom == sTo || eFrom == eTo || (eFrom <= sTo && sFrom <= eTo)) {  // one span (or none)
                    spans[0][0] = sFrom == sTo ? eFrom : eFrom == eTo ? sFrom : std::min(sFrom, eFrom);
                    spans[0][1] = sFrom == sTo ? eTo : eFrom == eTo ? sTo : std::max(sTo, eTo);
                    spanCount = 1;
                }
            }
        }
        auto* row = reinterpret_cast<uint32_t*>(screen + static_cast<ptrdiff_t>(y) * surface->pitch);
        const uint32_t* copyRow = pixels + static_cast<ptrdiff_t>(y - y0 + 1) * stride + 1 - x0;
        for (int k = 0; k < spanCount; ++k) {
            if (spans[k][1] > spans[k][0]) {
                SpanScaler::BlendRow(copyRow + spans[k][0], row + spans[k][0], spans[k][1] - spans[k][0]);
            }
        }
    }
    return true;
}

}  // namespace engine
