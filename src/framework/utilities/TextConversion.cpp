// Text forms of values: type names and number formats with a provider's separators.
#include "framework/utilities/TextConversion.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

namespace VorletGame::Utilities::Extensions {
namespace {

// Turns numbers into text with a provider's separators, and type infos into readable names. The
// integer forms of Format first try FormatIntegerOnly and fall through to FormatDouble when it
// gives none. FormatDouble settles non-finite values and empty formats, then tries a standard
// letter format, then a Custom pattern, and falls back to the shortest text. Digits are first
// written with '.' as the decimal point; Localize then puts in the provider's separators.
struct Punct {
    char decimal = '.';
    char group = ',';
    size_t groupSize = 3;
};

Punct PunctOf(const std::locale& provider) {
    const auto& np = std::use_facet<std::numpunct<char>>(provider);
    Punct p;
    p.decimal = np.decimal_point();
    p.group = np.thousands_sep();
    // Only the first group size is read, and Localize uses it for every group.
    std::string g = np.grouping();
    // The classic locale names no grouping; numbers are still grouped by thousands.
    if (!g.empty() && g[0] > 0 && g[0] != CHAR_MAX) p.groupSize = static_cast<size_t>(g[0]);
    return p;
}

// A letter and an optional precision: "F", "N0", "E10".
struct Standard {
    char letter;
    std::optional<int> precision;
};

std::optional<Standard> ParseStandard(std::string_view format) {
    // None means the text is not a standard format, which sends FormatDouble on to Custom.
    if (format.empty() || !std::isalpha(static_cast<unsigned char>(format[0]))) return std::nullopt;
    if (format.size() > 10) return std::nullopt;
    Standard s{format[0], std::nullopt};
    if (format.size() == 1) return s;
    int p = 0;
    for (char c : format.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        // Capping at each digit bounds the precision: "F250" goes 2, 25, 100.
        p = std::min(p * 10 + (c - '0'), 100);
    }
    s.precision = p;
    return s;
}

template <class F>
std::string Shortest(F v) {
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same F, so a
    // float must arrive here as a float.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Chars(double v, std::chars_format fmt, int precision) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, v, fmt, precision);
    // The largest double has 309 digits before the point, so a precision of up to 100 fits the
    // buffer. A Custom pattern can ask for more decimals; if they do not fit, the shortest form is
    // returned.
    if (r.ec != std::errc()) return Shortest(v);
    return std::string(buf, r.ptr);
}

// Puts the provider's decimal separator in place of '.' and, when asked, groups the integer digits.
std::string Localize(std::string text, const Punct& p, bool group) {
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    size_t dot = text.find('.');
    // One character replaces another, so dot still marks the end of the integer digits below.
    if (dot != std::string::npos) text[dot] = p.decimal;
    if (!group) return text;
    size_t end = dot == std::string::npos ? text.size() : dot;
    // Working from the right keeps the remaining positions valid: "-1234567" becomes "-1234,567"
    // and then "-1,234,567". The strict test keeps a separator from landing right after the sign
    // or at the front.
    for (size_t at = end; at > start + p.groupSize;) {
        at -= p.groupSize;
        text.insert(at, 1, p.group);
    }
    return text;
}

// "1.5e+03" -> "1.5E+003": the exponent carries a sign and at least `digits` digits.
std::string Exponent(std::string text, char letter, size_t digits) {
    size_t e = text.find('e');
    // Text without an exponent passes unchanged, so 1500 under G stays "1500".
    if (e == std::string::npos) return text;
    std::string mantissa = text.substr(0, e);
    char sign = '+';
    size_t at = e + 1;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) sign = text[at++];
    std::string exp = text.substr(at);
    while (exp.size() > 1 && exp[0] == '0' && exp.size() > digits) exp.erase(0, 1);
    while (exp.size() < digits) exp.insert(0, 1, '0');
    return mantissa + letter + sign + exp;
}

std::string NonFinite(double v) {
    // NaN compares false with 0 and would otherwise read "-Infinity".
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "Infinity" : "-Infinity";
}

// Custom patterns of digit placeholders ('0' shows a digit always, '#' only when significant), a
// decimal point, ',' for grouping and '%' for percent, with literal text before and after the digits
// ('quoted' or \escaped). Literals among the placeholders are not understood.
std::optional<std::string> Custom(double v, std::string_view format, const Punct& p) {
    std::string prefix, suffix;
    int minInt = 0, minFrac = 0, maxFrac = 0;
    bool grouping = false, inFraction = false, seenDigit = false, seenPoint = false;
    int percents = 0;
    bool literalAfterDigits = false;
    // Literals go to the prefix until the first placeholder or point and to the suffix after it.
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        std::string literal;
        bool isLiteral = false;
        if (c == '0' || c == '#') {
            // A digit after a suffix literal makes the pattern unsupported; FormatDouble then
            // shows the shortest text.
            if (literalAfterDigits) return std::nullopt;
            seenDigit = true;
            if (inFraction) {
                ++maxFrac;
                // The last '0' sets the minimum: ".#0" always shows two decimals, ".0#" at least
                // one.
                if (c == '0') minFrac = maxFrac;
            } else if (c == '0') {
                ++minInt;
            } else if (minInt > 0) {
                return std::nullopt;  // '#' right of a '0' in the integer part
            }
            continue;
        }
        if (c == '.' && !seenPoint) {
            if (literalAfterDigits) return std::nullopt;
            seenPoint = inFraction = true;
            seenDigit = true;
            continue;
        }
        // A comma before any placeholder or after the point is literal text instead.
        if (c == ',' && seenDigit && !inFraction) {
            grouping = true;
            continue;
        }
        if (c == '%') {
            ++percents;
            literal = "%";
            isLiteral = true;
        } else if (c == '\\' && i + 1 < format.size()) {
            literal = std::string(1, format[++i]);
            isLiteral = true;
        } else if (c == '\'' || c == '"') {
            size_t close = format.find(c, i + 1);
            if (close == std::string_view::npos) close = format.size();
            literal = std::string(format.substr(i + 1, close - i - 1));
            i = close;
            isLiteral = true;
        } else {
            literal = std::string(1, c);
            isLiteral = true;
        }
        if (isLiteral) {
            if (seenDigit) {
                suffix += literal;
                literalAfterDigits = true;
            } else {
                prefix += literal;
            }
        }
    }
    // Each percent sign scales by 100, so 0.25 with "0%" reads "25%".
    for (int i = 0; i < percents; ++i) v *= 100;
    // A pattern of literals alone shows neither the number nor its sign.
    if (!seenDigit) return prefix + suffix;

    // The sign is left out here and added at the end, ahead of the prefix: -1234.5 with
    // "$#,##0.00" reads "-$1,234.50" in the classic locale.
    std::string digits = Chars(std::fabs(v), std::chars_format::fixed, maxFrac);
    size_t dot = digits.find('.');
    std::string whole = dot == std::string::npos ? digits : digits.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : digits.substr(dot + 1);
    while (static_cast<int>(frac.size()) > minFrac && frac.back() == '0') frac.pop_back();
    // Tested on the rounded digits, so -0.001 with "0.00" reads "0.00" without a minus.
    bool zero = std::all_of(whole.begin(), whole.end(), [](char d) { return d == '0'; }) &&
                std::all_of(frac.begin(), frac.end(), [](char d) { return d == '0'; });
    // With no '0' before the point a lone zero is dropped: 0.5 with "#.##" reads ".5".
    if (whole == "0" && minInt == 0) whole.clear();
    while (static_cast<int>(whole.size()) < minInt) whole.insert(0, 1, '0');
    std::string number = whole;
    if (!frac.empty()) number += "." + frac;
    if (!number.empty()) number = Localize(number, p, grouping);
    std::string sign = v < 0 && !zero ? "-" : "";
    return sign + prefix + number + suffix;
}

std::string FormatDouble(double v, std::string_view format, const Punct& p, const std::string& shortest) {
    if (!std::isfinite(v)) return NonFinite(v);
    // The caller supplies shortest, because v may be a widened float or a converted integer whose
    // own shortest digits can no longer be told from the double.
    if (format.empty()) return Localize(shortest, p, false);
    if (auto s = ParseStandard(format)) {
        const bool upper = std::isupper(static_cast<unsigned char>(s->letter));
        switch (std::toupper(static_cast<unsigned char>(s->letter))) {
            case 'F':
                return Localize(Chars(v, std::chars_format::fixed, s->precision.value_or(2)), p, false);
            case 'N':
                return Localize(Chars(v, std::chars_format::fixed, s->precision.value_or(2)), p, true);
            case 'P':
                // 0.5 with "P" reads "50.00 %" in the classic locale.
                return Localize(Chars(v * 100, std::chars_format::fixed, s->precision.value_or(2)), p, true) +
                       " %";
            case 'E':
                // 1500 with "E2" comes as "1.50e+03" and leaves as "1.50E+003".
                return Localize(Exponent(Chars(v, std::chars_format::scientific, s->precision.value_or(6)),
                                         upper ? 'E' : 'e', 3),
                                p, false);
            case 'G':
            case 'R':
                // R ignores a precision; G does so only when it is 0.
                if (!s->precision || *s->precision == 0 || s->letter == 'R' || s->letter == 'r')
                    return Localize(Exponent(shortest, upper ? 'E' : 'e', 2), p, false);
                // The precision counts significant digits here: 1234 with "G3" reads "1.23E+03".
                return Localize(
                    Exponent(Chars(v, std::chars_format::general, *s->precision), upper ? 'E' : 'e', 2), p,
                    false);
            default:
                return Localize(shortest, p, false);
        }
    }
    // Formats that begin with a letter but are not a letter and digits also arrive here, and their
    // letters count as literals.
    if (auto c = Custom(v, format, p)) return *c;
    return Localize(shortest, p, false);
}

// Integers: D pads with zeros, X writes hex in the type's width; other formats go the float way.
template <class I>
std::optional<std::string> FormatIntegerOnly(I v, std::string_view format, int bits) {
    std::string plain = std::to_string(v);
    if (format.empty()) return plain;
    auto s = ParseStandard(format);
    if (!s) return std::nullopt;
    switch (std::toupper(static_cast<unsigned char>(s->letter))) {
        case 'D': {
            // The minus is set aside so the zeros go after it: -5 with "D3" reads "-005".
            bool negative = plain[0] == '-';
            std::string digits = negative ? plain.substr(1) : plain;
            while (static_cast<int>(digits.size()) < s->precision.value_or(0)) digits.insert(0, 1, '0');
            return (negative ? "-" : "") + digits;
        }
        case 'X': {
            unsigned long long u = static_cast<unsigned long long>(v);
            // Cuts the sign extension down to the type's width, so -1 in 32 bits reads "FFFFFFFF"
            // with "X". Shifting by 64 would be undefined, hence the test.
            if (bits < 64) u &= (1ull << bits) - 1;
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, u, 16);
            std::string hex(buf, r.ptr);
            if (std::isupper(static_cast<unsigned char>(s->letter)))
                std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) { return std::toupper(c); });
            while (static_cast<int>(hex.size()) < s->precision.value_or(0)) hex.insert(0, 1, '0');
            return hex;
        }
        case 'G':
        case 'R':
            // A G with a precision needs rounding to significant digits, which FormatDouble does.
            if (!s->precision || *s->precision == 0) return plain;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string TextConversion::FullTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer must release it with free.
    // When demangling fails, the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string TextConversion::Format(double value, std::string_view format, const std::locale& provider) {
    // Non-finite values get an empty shortest text, which FormatDouble never reads because it
    // returns for them first.
    return FormatDouble(value, format, PunctOf(provider), std::isfinite(value) ? Shortest(value) : "");
}

std::string TextConversion::Format(float value, std::string_view format, const std::locale& provider) {
    // The shortest form of the float itself: 0.1f reads 0.1, not 0.10000000149011612.
    return FormatDouble(value, format, PunctOf(provider), std::isfinite(value) ? Shortest(value) : "");
}

std::string TextConversion::Format(long long value, std::string_view format, const std::locale& provider,
                                   int bits) {
    Punct p = PunctOf(provider);
    // bits is the width of the caller's type and matters only to X.
    if (auto s = FormatIntegerOnly(value, format, bits)) return *s;
    // A format such as "N0" lands here: 1234 reads "1,234" in the classic locale. to_string
    // supplies the exact digits for the paths that use shortest, while the double is exact for
    // every integer only up to 2^53.
    return FormatDouble(static_cast<double>(value), format, p, std::to_string(value));
}

std::string TextConversion::Format(unsigned long long value, std::string_view format,
                                   const std::locale& provider, int bits) {
    Punct p = PunctOf(provider);
    if (auto s = FormatIntegerOnly(value, format, bits)) return *s;
    return FormatDouble(static_cast<double>(value), format, p, std::to_string(value));
}

}  // namespace VorletGame::Utilities::Extensions
