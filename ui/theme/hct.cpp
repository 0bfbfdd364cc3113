#include "ui/theme/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

// CAM16 as published by Li et al. (2017), with the sRGB and CIELAB definitions of CIE 15.
// The viewing conditions are fixed: every colour of the program is judged under the same ones.

namespace ostrel {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

Vec3 mul(const Mat3 &m, const Vec3 &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Linear sRGB (0..100) to XYZ (D65, Y 0..100) and back (IEC 61966-2-1).
constexpr Mat3 kSrgbToXyz{{{0.41233895, 0.35762064, 0.18051042},
                           {0.2126, 0.7152, 0.0722},
                           {0.01932141, 0.11916382, 0.95034478}}};
constexpr Mat3 kXyzToSrgb{{{3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
                           {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
                           {0.05562093689691305, -0.20395524564742123, 1.0571799111286}}};
// CAM16's cone space.
constexpr Mat3 kM16{{{0.401288, 0.650173, -0.051461},
                     {-0.250268, 1.204414, 0.045854},
                     {-0.002079, 0.048952, 0.953127}}};
constexpr Mat3 kM16Inverse{{{1.8620678, -1.0112547, 0.14918678},
                            {0.38752654, 0.62144744, -0.00897398},
                            {-0.01584150, -0.03412294, 1.0499644}}};
constexpr Vec3 kWhiteD65{95.047, 100.0, 108.883};

double linearized(int channel)
{
    const double normalized = channel / 255.0;
    const double linear = normalized <= 0.040449936 ? normalized / 12.92
                                                    : std::pow((normalized + 0.055) / 1.055, 2.4);
    return linear * 100.0;
}

int delinearized(double linear)
{
    const double normalized = linear / 100.0;
    const double encoded = normalized <= 0.0031308 ? normalized * 12.92
                                                   : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return std::clamp(int(std::lround(encoded * 255.0)), 0, 255);
}

quint32 argbFromLinear(const Vec3 &rgb)
{
    return 0xFF000000u | quint32(delinearized(rgb[0])) << 16 | quint32(delinearized(rgb[1])) << 8
           | quint32(delinearized(rgb[2]));
}

Vec3 linearFromArgb(quint32 argb)
{
    return {linearized(int(argb >> 16 & 0xFF)), linearized(int(argb >> 8 & 0xFF)),
            linearized(int(argb & 0xFF))};
}

constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

double labF(double t) { return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0; }
double labInverseF(double ft)
{
    const double ft3 = ft * ft * ft;
    return ft3 > kEpsilon ? ft3 : (116.0 * ft - 16.0) / kKappa;
}

double yFromLstar(double lstar) { return 100.0 * labInverseF((lstar + 16.0) / 116.0); }
double lstarFromY(double y) { return 116.0 * labF(y / 100.0) - 16.0; }

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double sanitizedDegrees(double d)
{
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// The derived constants of the viewing conditions.
struct ViewingConditions {
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;

    static const ViewingConditions &standard()
    {
        static const ViewingConditions vc = make();
        return vc;
    }

private:
    static ViewingConditions make()
    {
        // A grey world (L* 50 background) lit at 200 lux: the adapting luminance in cd/m².
        const double adaptingLuminance = 200.0 / std::numbers::pi * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;  // average
        ViewingConditions vc{};
        const Vec3 rgbW = mul(kM16, kWhiteD65);
        const double f = 0.8 + surround / 10.0;
        vc.c = f >= 0.9 ? std::lerp(0.59, 0.69, (f - 0.9) * 10.0)
                        : std::lerp(0.525, 0.59, (f - 0.8) * 10.0);
        vc.nc = f;
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        for (int i = 0; i < 3; ++i)
            vc.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4f = 1.0 - k4;
        vc.fl = k4 * adaptingLuminance + 0.1 * k4f * k4f * std::cbrt(5.0 * adaptingLuminance);
        vc.flRoot = std::pow(vc.fl, 0.25);
        vc.n = yFromLstar(backgroundLstar) / kWhiteD65[1];
        vc.z = 1.48 + std::sqrt(vc.n);
        vc.nbb = 0.725 / std::pow(vc.n, 0.2);
        vc.ncb = vc.nbb;
        Vec3 rgbA;
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(vc.fl * vc.rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        vc.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.nbb;
        return vc;
    }
};

Cam16 camFromXyz(const Vec3 &xyz)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    const Vec3 rgbC = mul(kM16, xyz);
    Vec3 rgbA;
    for (int i = 0; i < 3; ++i) {
        const double dd = vc.rgbD[i] * rgbC[i];
        const double af = std::pow(vc.fl * std::abs(dd) / 100.0, 0.42);
        rgbA[i] = std::copysign(400.0 * af / (af + 27.13), dd);
    }
    const double a = (11.0 * rgbA[0] - 12.0 * rgbA[1] + rgbA[2]) / 11.0;
    const double b = (rgbA[0] + rgbA[1] - 2.0 * rgbA[2]) / 9.0;
    const double u = (20.0 * rgbA[0] + 20.0 * rgbA[1] + 21.0 * rgbA[2]) / 20.0;
    const double p2 = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0;
    const double hue = sanitizedDegrees(degrees(std::atan2(b, a)));
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(radians(huePrime) + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    return Cam16{.hue = hue, .chroma = alpha * std::sqrt(j / 100.0), .j = j};
}

// The linear sRGB (0..100, unclamped) of a CAM16 lightness, chroma and hue.
Vec3 linearFromCam(double j, double chroma, double hue)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double h = radians(hue);
    const double eHue = 0.25 * (std::cos(h + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(h);
    const double hCos = std::cos(h);
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const Vec3 rgbA{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                    (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                    (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 rgbF;
    for (int i = 0; i < 3; ++i) {
        const double base = std::max(0.0, 27.13 * std::abs(rgbA[i]) / (400.0 - std::abs(rgbA[i])));
        const double c = std::copysign(100.0 / vc.fl * std::pow(base, 1.0 / 0.42), rgbA[i]);
        rgbF[i] = c / vc.rgbD[i];
    }
    return mul(kXyzToSrgb, mul(kM16Inverse, rgbF));
}

double luminance(const Vec3 &linearRgb) { return mul(kSrgbToXyz, linearRgb)[1]; }

bool inGamut(const Vec3 &linearRgb)
{
    constexpr double slack = 1e-7;
    return std::all_of(linearRgb.begin(), linearRgb.end(),
                       [](double c) { return c >= -slack && c <= 100.0 + slack; });
}

// For a fixed hue and chroma the luminance grows with J: bisect J until it meets the tone.
Vec3 linearAtTone(double hue, double chroma, double targetY)
{
    double low = 0.0, high = 100.0;
    Vec3 rgb{};
    for (int i = 0; i < 48; ++i) {
        const double j = (low + high) / 2.0;
        rgb = linearFromCam(j, chroma, hue);
        (luminance(rgb) < targetY ? low : high) = j;
    }
    return rgb;
}

}  // namespace

Cam16 Cam16::fromArgb(quint32 argb) { return camFromXyz(mul(kSrgbToXyz, linearFromArgb(argb))); }

double lstarFromArgb(quint32 argb) { return lstarFromY(luminance(linearFromArgb(argb))); }

quint32 argbFromLstar(double lstar)
{
    const double y = yFromLstar(lstar);
    return argbFromLinear({y, y, y});
}

Hct Hct::fromArgb(quint32 argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    return Hct{.hue = cam.hue, .chroma = cam.chroma, .tone = lstarFromArgb(argb)};
}

quint32 Hct::toArgb(double hue, double chroma, double tone)
{
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999)
        return argbFromLstar(tone);
    hue = sanitizedDegrees(hue);
    const double targetY = yFromLstar(tone);
    Vec3 rgb = linearAtTone(hue, chroma, targetY);
    if (inGamut(rgb))
        return argbFromLinear(rgb);
    // Out of gamut: the largest chroma that still fits, on the gamut's boundary.
    double low = 0.0, high = chroma;
    Vec3 best{targetY, targetY, targetY};
    for (int i = 0; i < 40; ++i) {
        const double c = (low + high) / 2.0;
        rgb = linearAtTone(hue, c, targetY);
        if (inGamut(rgb)) {
            low = c;
            best = rgb;
        } else {
            high = c;
        }
    }
    return argbFromLinear(best);
}

}  // namespace ostrel
